#pragma once

#include "heroes/Hero.h"

namespace Quillnest::Cor {

// Opens and closes the hero store: switches between the grid and the store camera at once, and
// shows the panels of the new state a second later.
class StoreController final : public Platform::Component {
public:
    Platform::Handle<Hero> hero;

    // True opens the store, false closes it. Either cancels the panels still pending from the
    // other.
    void StoreActive(bool isActive);

private:
    Platform::Sequence IE_ShowStore();
    Platform::Sequence IE_ShowMenu();
};

} // namespace Quillnest::Cor
