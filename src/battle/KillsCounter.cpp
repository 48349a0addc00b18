/*
 * Adds one kill per call and rewrites each label that still exists; before the first kill nothing
 * here touches them.
 */
#include "battle/KillsCounter.h"

#include <string>

namespace Quillnest::Cor::Player {

Platform::SceneSlot<KillsCounter> KillsCounter::Instance{"KillsCounter"};

void KillsCounter::AddKills() {
    ++ammountKills;
    for (auto& label : textCount)
        if (label) label->text = std::to_string(ammountKills);
}

} // namespace Quillnest::Cor::Player
