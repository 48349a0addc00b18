/*
 * Awake loads the saved level index, brings it into range and only then creates that level's
 * soldiers. Start subscribes to the battle's win, which moves the index on and saves it. A win
 * creates no soldiers itself; the new level is used when a later scene wakes this component.
 */
#include "battle/EnemyArmy.h"

#include "battle/BattleController.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

#include <algorithm>
#include <string>

namespace Quillnest::Cor {

void EnemyArmy::Awake() {
    LoadSave();
    SetNewArmyLevel();
}

void EnemyArmy::Start() {
    BattleController::Instance.With(*this, [this](BattleController& battle) {
        battle.OnBattleWin.AddListener(*this, [this] { NextArmy(); });
    });
    if (textArmy) textArmy->text = std::to_string(numberArmyLevel + 1) + " lvl";
}

int EnemyArmy::RepeatLevel() const {
    // Fewer levels than the cycle needs: the last one repeats, so the index stays in the list.
    const int count = static_cast<int>(armyLevels.size());
    // Twenty levels give 15 and ten give 9; the outer max turns the -1 of an empty list into 0.
    return std::max(0, std::min(kRepeatFromLevel, count - 1));
}

void EnemyArmy::LoadSave() {
    numberArmyLevel = engine().save().LoadInt(SaveKeys::NumberArmyLevel, numberArmyLevel);
    const int count = static_cast<int>(armyLevels.size());
    if (numberArmyLevel >= 0 && numberArmyLevel < count) return;
    const int used = numberArmyLevel < 0 ? 0 : RepeatLevel();
    engine().Warn("saved value " + std::string(SaveKeys::NumberArmyLevel) + " = " +
                  std::to_string(numberArmyLevel) + " is outside the " + std::to_string(count) +
                  " army levels; level index " + std::to_string(used) + " is played");
    // Corrected in memory only; the stored value stays until the next Save.
    numberArmyLevel = used;
}

void EnemyArmy::Save() {
    engine().save().SaveInt(SaveKeys::NumberArmyLevel, numberArmyLevel);
}

const std::vector<Platform::Handle<Platform::GameObject>>&
EnemyArmy::PointsOf(Helpers::FormationType type) const {
    switch (type) {
    case Helpers::FormationType::Circles:
        return circlePoints;
    case Helpers::FormationType::Triangle:
        return trianglePoints;
    case Helpers::FormationType::Lines:
        break;
    }
    return linePoints;
}

void EnemyArmy::SetNewArmyLevel() {
    // Still true after LoadSave when there are no levels at all: the index is 0 and the list is
    // empty, so nothing is created.
    if (numberArmyLevel < 0 || numberArmyLevel >= static_cast<int>(armyLevels.size())) return;
    const SO::SO_EnemyArmySettings& level = armyLevels[static_cast<size_t>(numberArmyLevel)];
    const auto& points = PointsOf(level.formationType);
    // Content checks that every formation has room for its largest army; a soldier without a
    // point would have nowhere to stand.
    const size_t placed = std::min(points.size(), level.armyUnits.size());
    if (placed < level.armyUnits.size())
        engine().Warn("army level " + std::to_string(numberArmyLevel) + " has " +
                      std::to_string(level.armyUnits.size()) + " soldiers and its formation only " +
                      std::to_string(points.size()) + " points");
    for (size_t i = 0; i < placed; ++i) {
        const Platform::GameObject* point = points[i].Get();
        // An empty point or template leaves a gap; the other soldiers keep the points of their own
        // index.
        if (!point || !level.armyUnits[i]) continue;
        scene().Instantiate(level.armyUnits[i], point->transform.position(), point->transform.rotation());
    }
}

void EnemyArmy::NextArmy() {
    ++numberArmyLevel;
    // With twenty levels, a win at index 19 leads back to 15; with ten, index 9 is played again.
    if (numberArmyLevel >= static_cast<int>(armyLevels.size())) numberArmyLevel = RepeatLevel();
    Save();
}

} // namespace Quillnest::Cor
