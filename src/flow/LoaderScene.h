#pragma once

#include "platform/scene/GameObject.h"

namespace Quillnest::Cor {

// The cover image: opens every scene and closes it before the next one loads.
class LoaderScene final : public Platform::Component {
public:
    Platform::Handle<Platform::GameObject> loadImg;

    void Start() override;
    // Closes the scene behind the cover image, then loads scene `indexScene`.
    void LoadScene(int indexScene);
};

} // namespace Quillnest::Cor
