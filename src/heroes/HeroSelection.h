#pragma once

#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor::Player {

// Which hero the player fights with, as the store's buttons and showcase (in this folder) see
// it. The hero folder's PlayerController keeps the selection and fills this slot on creation.
class HeroSelection : public Platform::Component {
public:
    static Platform::SceneSlot<HeroSelection> Current;

    virtual int IndexHero() const = 0;
    virtual void SetIndeHero(int number) = 0;
};

} // namespace Quillnest::Cor::Player
