#pragma once

#include "platform/scene/SceneEvent.h"
#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor {

// The battle's referee as the folders below the battle see it: the event of a won battle.
// The battle controller is the one; it sets `Current` on creation.
class BattleOutcome : public Platform::Component {
public:
    static Platform::SceneSlot<BattleOutcome> Current;

    virtual Platform::SceneEvent& WinEvent() = 0;
};

} // namespace Quillnest::Cor
