#pragma once

#include "platform/scene/Scene.h"
#include "shared/FormationType.h"

#include <vector>

namespace Quillnest::SO {

// One army level: its formation and its soldiers in placement order (a template may appear
// several times).
struct SO_EnemyArmySettings {
    Cor::Helpers::FormationType formationType = Cor::Helpers::FormationType::Lines;
    std::vector<Platform::Template> armyUnits;
};

} // namespace Quillnest::SO
