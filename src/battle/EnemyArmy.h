#pragma once

#include "battle/SO_EnemyArmySettings.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor {

// The enemy side: creates the soldiers of the saved army level on its formation's points
// when the scene is created, and takes the next level after every won battle.
class EnemyArmy final : public Platform::Component {
public:
    // After the last level the armies go round from this one.
    static constexpr int kRepeatFromLevel = 15;

    std::vector<Platform::Handle<Platform::GameObject>> linePoints;
    std::vector<Platform::Handle<Platform::GameObject>> circlePoints;
    std::vector<Platform::Handle<Platform::GameObject>> trianglePoints;
    Platform::Handle<Platform::UiText> textArmy;
    std::vector<SO::SO_EnemyArmySettings> armyLevels;
    int numberArmyLevel = 0;

    int NumberBattleArmy() const { return numberArmyLevel; }
    // Creates the soldiers of the current level; on creation only.
    void SetNewArmyLevel();
    void NextArmy();
    void LoadSave();
    void Save();

    void Awake() override;
    void Start() override;

private:
    int RepeatLevel() const;
    const std::vector<Platform::Handle<Platform::GameObject>>& PointsOf(Helpers::FormationType type) const;
};

} // namespace Quillnest::Cor
