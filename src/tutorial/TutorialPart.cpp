#include "tutorial/TutorialPart.h"

#include "platform/scene/Scene.h"
#include "shared/SoundNames.h"

#include <vector>

namespace Quillnest::Cor {

namespace {

constexpr float kTypeVolume = 0.7f;

// A text's characters as it is typed: each one a whole UTF-8 sequence, with the number of
// 16-bit units it takes (two beyond the basic plane). Typing spends one step per unit, so
// such a character appears whole at its first step and the next step adds nothing.
struct Character {
    std::string bytes;
    int units;
};

std::vector<Character> Characters(const std::string& text) {
    std::vector<Character> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        if (i + length > text.size()) length = 1; // a cut sequence: byte by byte
        out.push_back({text.substr(i, length), length == 4 ? 2 : 1});
        i += length;
    }
    return out;
}

} // namespace

void TutorialPart::Start() {
    Platform::GameObject* background = paryBG.Get();
    if (!background) {
        StartSequence(IE_PopUp());
        return;
    }
    // From nothing to the open scale, whatever scale the scene gave it.
    background->transform.SetLocalScale(kOpenScale);
    Platform::Handle<TutorialPart> self(*this);
    scene().tweens().Scale(*background, kOpenScale, kPopUp).From(0.0f).OnComplete([self] {
        if (TutorialPart* part = self.Get()) part->PartOpen();
    });
}

Platform::Sequence TutorialPart::IE_PopUp() {
    co_await Platform::Wait(kPopUp);
    PartOpen();
}

void TutorialPart::PartOpen() {
    // A sequence started on a hidden panel does not run: a panel hidden by now stays quiet.
    StartSequence(IE_AnimationText());
    StartSequence(IE_HandActive());
}

Platform::Sequence TutorialPart::IE_AnimationText() {
    const std::vector<Character> characters = Characters(partContent);
    // Each step timed from the first, so that the text types at its pace at any frame rate.
    const double begin = time().time;
    int step = 0;
    for (const Character& c : characters) {
        for (int unit = 0; unit < c.units; ++unit) {
            if (unit == 0) {
                if (Platform::UiText* label = textPart.Get()) label->text += c.bytes;
                if (c.bytes != " " && c.bytes != "\n") engine().sound().Play(SoundNames::Type, {kTypeVolume});
            }
            co_await Platform::WaitUntil(begin + kTypeStep * ++step);
        }
    }
}

Platform::Sequence TutorialPart::IE_HandActive() {
    co_await Platform::Wait(kHandDelay);
    if (Platform::GameObject* pointer = hand.Get()) pointer->SetActive(true);
}

} // namespace Quillnest::Cor
