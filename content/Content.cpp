#include "content/Content.h"

#include "content/Layers.h"

namespace Content {

void RegisterScenes(Platform::Engine& engine, const Assets& assets) {
    Layers::Register(engine.physicsLayers());
    const Assets* a = &assets;
    engine.RegisterScene(0, [a](Platform::Scene& s) { BuildBootScene(s, *a); });
    engine.RegisterScene(1, [a](Platform::Scene& s) { BuildBattleStandIn(s, *a); });
    engine.RegisterScene(2, [a](Platform::Scene& s) { BuildMainScene(s, *a); });
    engine.RegisterScene(3, [a](Platform::Scene& s) { BuildBattleScene(s, *a); });
}

} // namespace Content
