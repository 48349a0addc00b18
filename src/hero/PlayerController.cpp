/*
 * Loads the saved hero choice and, unless isMain is set, spawns the matching template. Awake fills
 * both scene slots first, so this object can be found even when no hero is created.
 */
#include "hero/PlayerController.h"

#include "shared/SaveKeys.h"

#include <string>

namespace Quillnest::Cor::Player {

Platform::SceneSlot<PlayerController> PlayerController::Instance{"PlayerController"};

void PlayerController::Awake() {
    Instance.Set(*this);
    Current.Set(*this);
    indexHero = engine().save().LoadInt(SaveKeys::IndexHero, indexHero);
    if (isMain) return;
    if (prefabHeroes.empty()) {
        engine().Warn("no hero templates in this scene: no hero is created");
        return;
    }
    size_t index = static_cast<size_t>(indexHero);
    // The sign is tested on the int, because a negative number cast to size_t becomes huge. Only
    // the local index falls back to 0; IndexHero still reports the loaded number.
    if (indexHero < 0 || index >= prefabHeroes.size()) {
        // A damaged save: fight with the first hero and leave the saved value alone.
        engine().Warn("saved indexHero " + std::to_string(indexHero) + " is not a hero from 0 to " +
                      std::to_string(prefabHeroes.size() - 1) + ": hero 0 is created");
        index = 0;
    }
    scene().Instantiate(prefabHeroes[index], transform().position(), transform().rotation());
}

void PlayerController::SetIndeHero(int number) {
    indexHero = number;
    engine().save().SaveInt(SaveKeys::IndexHero, indexHero);
}

} // namespace Quillnest::Cor::Player
