#include "battle/KillsCounter.h"

#include <string>

namespace Quillnest::Cor::Player {

Platform::Handle<KillsCounter> KillsCounter::Instance;

void KillsCounter::AddKills() {
    ++ammountKills;
    for (auto& label : textCount)
        if (label) label->text = std::to_string(ammountKills);
}

} // namespace Quillnest::Cor::Player
