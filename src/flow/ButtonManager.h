#pragma once

#include "platform/scene/Component.h"
#include "shared/SceneIndex.h"

namespace Quillnest::Cor {

// Two plain controls that jump straight to a scene.
class ButtonManager final : public Platform::Component {
public:
    void Main() { LoaderScene(SceneIndex::Boot); }
    void Battle() { LoaderScene(SceneIndex::TutorialBattle); }

private:
    void LoaderScene(int indexScene);
};

} // namespace Quillnest::Cor
