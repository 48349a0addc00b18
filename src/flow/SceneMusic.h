#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace Quillnest::Cor {

// The music loop of a scene: it starts with the scene and plays on until the next scene asks
// for its own. A loop already playing goes on without a break.
class SceneMusic final : public Platform::Component {
public:
    std::string music;

    void Start() override;
};

} // namespace Quillnest::Cor
