/*
 * Turns one set of loaded tuning data into the engine's setup. The save-key table takes its limits
 * from the same Assets that the scene builders receive, so a changed grid, army list or hero
 * alters both together.
 */
#include "content/Content.h"

#include "content/Layers.h"
#include "content/scenes/BattleScene.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/MainSceneStore.h"
#include "content/scenes/TutorialScene.h"
#include "flow/SavedProgress.h"
#include "shared/SceneIndex.h"
#include "shared/SoundNames.h"

#include <iterator>

namespace Content {

namespace SceneIndex = Quillnest::Cor::SceneIndex;

Platform::SaveKeyTable SaveKeyTableFor(const Assets& assets) {
    Quillnest::Cor::SavedProgressTuning tuning;
    // One roster slot per grid cell: 5 columns by 3 rows give 15.
    tuning.rosterSlots = assets.grid.CellCount();
    tuning.armyLevels = static_cast<int>(assets.army.levels.size());
    tuning.sensitivityMin = assets.settings.sliderMin;
    tuning.sensitivityMax = assets.settings.sliderMax;
    for (const HeroAsset& hero : assets.heroes.heroes) {
        // Ids pair with upgrades by position: 0 spell, 1 health, 2 power. Another order would
        // check a button's saved values against the wrong stat list.
        const auto buttons = UpgradeButtonIds(hero);
        tuning.heroes.push_back({hero.idHero,
                                 static_cast<float>(hero.level),
                                 hero.spell,
                                 hero.health,
                                 hero.power,
                                 {buttons[0], hero.spellUpgrades.stats},
                                 {buttons[1], hero.healthUpgrades.stats},
                                 {buttons[2], hero.powerUpgrades.stats}});
    }
    return Quillnest::Cor::SavedProgressKeys(tuning);
}

void RegisterScenes(Platform::Engine& engine, const Assets& assets) {
    Layers::Register(engine.physicsLayers());
    engine.save().SetKeyTable(SaveKeyTableFor(assets));
    engine.sound().KeepRoomFor(std::size(Quillnest::Cor::SoundNames::kEffects));
    // The builders capture this pointer, not a copy, so the caller's Assets must stay alive and in
    // place for as long as the engine may build a scene.
    const Assets* a = &assets;
    engine.RegisterScene(SceneIndex::Boot, [a](Platform::Scene& s) { BuildBootScene(s, *a); });
    engine.RegisterScene(SceneIndex::TutorialBattle, [a](Platform::Scene& s) { BuildTutorialScene(s, *a); });
    engine.RegisterScene(SceneIndex::Main, [a](Platform::Scene& s) { BuildMainScene(s, *a); });
    engine.RegisterScene(SceneIndex::Battle, [a](Platform::Scene& s) { BuildBattleScene(s, *a); });
}

} // namespace Content
