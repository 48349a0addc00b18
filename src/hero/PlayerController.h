#pragma once

#include "heroes/HeroSelection.h"
#include "platform/scene/Scene.h"

#include <vector>

namespace Quillnest::Cor::Player {

// Keeps the selected hero's index, saved under "indexHero", and in the battle scene creates
// that hero from its template at this object's position and rotation while the scene is
// being created, so that every start step of the scene finds the hero.
class PlayerController final : public HeroSelection {
public:
    static Platform::SceneSlot<PlayerController> Instance;

    std::vector<Platform::Template> prefabHeroes; // by hero index
    int indexHero = 0;
    bool isMain = false;

    int IndexHero() const override { return indexHero; }
    // Saves the index at once, also when it is the one already selected.
    void SetIndeHero(int number) override;

    void Awake() override;
};

} // namespace Quillnest::Cor::Player
