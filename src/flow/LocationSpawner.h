#pragma once

#include "platform/scene/Scene.h"

#include <vector>

namespace Quillnest::Cor {

// Builds the scenery from the saved location counter; in a battle scene every victory moves
// the counter on, so the surroundings change every five wins.
class LocationSpawner final : public Platform::Component {
public:
    static constexpr int kLastIndex = 9;
    static constexpr int kFirstOfSecondLocation = 5;

    std::vector<Platform::Template> locations; // entries 0 and 1 are used
    int indexLocation = 0;
    bool isBattle = false;

    void Awake() override;
    void Start() override;

private:
    void LoadLocation();
    void CreateNewLocation();
    void NewIndexLocation();
    void SaveLocation();
};

} // namespace Quillnest::Cor
