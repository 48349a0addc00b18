#pragma once

#include "platform/scene/SceneSlot.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor::Player {

// The hero's kills in this battle, shown on every label of `textCount`.
class KillsCounter final : public Platform::Component {
public:
    static Platform::SceneSlot<KillsCounter> Instance;

    std::vector<Platform::Handle<Platform::UiText>> textCount;
    int ammountKills = 0;

    void AddKills();

    void Awake() override { Instance.Set(*this); }
};

} // namespace Quillnest::Cor::Player
