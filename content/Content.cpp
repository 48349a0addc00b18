#include "content/Content.h"

#include "content/Layers.h"
#include "content/scenes/BattleScene.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/TutorialScene.h"
#include "shared/SceneIndex.h"

namespace Content {

namespace SceneIndex = Quillnest::Cor::SceneIndex;

void RegisterScenes(Platform::Engine& engine, const Assets& assets) {
    Layers::Register(engine.physicsLayers());
    const Assets* a = &assets;
    engine.RegisterScene(SceneIndex::Boot, [a](Platform::Scene& s) { BuildBootScene(s, *a); });
    engine.RegisterScene(SceneIndex::TutorialBattle, [a](Platform::Scene& s) { BuildTutorialScene(s, *a); });
    engine.RegisterScene(SceneIndex::Main, [a](Platform::Scene& s) { BuildMainScene(s, *a); });
    engine.RegisterScene(SceneIndex::Battle, [a](Platform::Scene& s) { BuildBattleScene(s, *a); });
}

} // namespace Content
