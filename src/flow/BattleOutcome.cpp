#include "flow/BattleOutcome.h"

namespace Quillnest::Cor {

Platform::Handle<BattleOutcome> BattleOutcome::Current;

} // namespace Quillnest::Cor
