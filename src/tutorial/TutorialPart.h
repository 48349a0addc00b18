#pragma once

#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <glm/vec3.hpp>
#include <string>

namespace Quillnest::Cor {

// One lesson's panel: the background pops up, then the text types itself out and the hand
// appears. It plays once, the first time the panel is shown; hiding the panel stops it where
// it is, and a panel hidden before its background has popped up never types.
class TutorialPart final : public Platform::Component {
public:
    static constexpr float kPopUp = 0.5f;     // seconds for the background to grow
    static constexpr double kTypeStep = 0.06; // seconds between two typed characters
    static constexpr float kHandDelay = 0.3f; // after the background has grown
    static constexpr glm::vec3 kOpenScale{1.0f, 0.6f, 2.3f};

    Platform::Handle<Platform::GameObject> paryBG;
    Platform::Handle<Platform::GameObject> hand; // may be left unset
    Platform::Handle<Platform::UiText> textPart;
    std::string partContent;

    void Start() override;

private:
    void PartOpen();
    Platform::Sequence IE_PopUp(); // the pop-up's time, for a panel without a background
    Platform::Sequence IE_AnimationText();
    Platform::Sequence IE_HandActive();
};

} // namespace Quillnest::Cor
