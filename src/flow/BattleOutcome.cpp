/*
 * Defines the slot through which listeners reach the battle's outcome events.
 */
#include "flow/BattleOutcome.h"

namespace Quillnest::Cor {

Platform::SceneSlot<BattleOutcome> BattleOutcome::Current{"BattleController"};

} // namespace Quillnest::Cor
