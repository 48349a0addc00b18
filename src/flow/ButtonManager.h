#pragma once

#include "platform/scene/Component.h"

namespace Quillnest::Cor {

// Two plain controls that jump straight to a scene.
class ButtonManager final : public Platform::Component {
public:
    void Main() { LoaderScene(0); }
    void Battle() { LoaderScene(1); }

private:
    void LoaderScene(int indexScene);
};

} // namespace Quillnest::Cor
