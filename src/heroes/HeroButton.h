#pragma once

#include "heroes/Setuper.h"
#include "platform/ui/Ui.h"

#include <string>

namespace Quillnest::Cor {

// A hero's button in the store: buys the hero with crystals, or selects an owned hero for
// battle, and shows which of the two applies (buy, select, selected).
class HeroButton final : public Platform::Component {
public:
    std::string id;
    Platform::Handle<Platform::GameObject> priceButton;    // not owned: the buy look, with the price
    Platform::Handle<Platform::GameObject> openButton;     // owned, another hero selected
    Platform::Handle<Platform::GameObject> selectedButton; // owned and selected
    Platform::Handle<Platform::PunchTween> punchButton;
    Platform::Handle<Platform::UiText> textPrice;
    int price = 0;
    int indexSkin = 0; // the hero index this button stands for
    bool isOpenSkin = false;
    Platform::Handle<Setuper> setuper;

    void BuyHero();
    bool IsOpenHero() const { return isOpenSkin; }

    void Start() override;
    void FixedUpdate() override { CheckButton(); }

private:
    void CheckButton();
    void Save();
};

} // namespace Quillnest::Cor
