#pragma once

#include "platform/ui/Ui.h"

#include <vector>

namespace Quillnest::Cor {

namespace Grid {
class GridController;
}

// The buy button: turns money into a level-1 soldier at a price that rises per purchase.
class UnitsButton final : public Platform::Component {
public:
    Platform::Handle<Platform::GameObject> openButton;
    Platform::Handle<Platform::GameObject> closeButton;
    Platform::Handle<Platform::PunchTween> punchButton;
    Platform::Handle<Platform::UiText> textPrice;
    std::vector<int> price;
    int indexPrice = 0;
    Platform::Handle<Grid::GridController> _gridController;

    void BuyUnit();
    // price[indexPrice]; past the list's end the price keeps growing by the list's last step.
    int CurrentPrice() const;

    void Start() override;
    void FixedUpdate() override { CheckButton(); }

private:
    void CheckButton();
    void ShowPrice();
    void Load();
    void Save();
};

} // namespace Quillnest::Cor
