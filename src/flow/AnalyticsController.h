#pragma once

#include "platform/scene/Component.h"

namespace Quillnest::Cor {

// Turns the start and the end of a battle into the analytics reports.
class AnalyticsController final : public Platform::Component {
public:
    void LevelStart(int lvlNumber);
    void LevelFinished(int lvlNumber);
};

} // namespace Quillnest::Cor
