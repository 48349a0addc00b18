#pragma once

#include "flow/LoaderScene.h"
#include "platform/scene/SceneEvent.h"

namespace Quillnest::Cor {

// The main scene's controller: starts a battle.
class MainController final : public Platform::Component {
public:
    static Platform::Handle<MainController> Instance;

    Platform::Handle<LoaderScene> _loaderScene;
    Platform::SceneEvent OnReadyBattle;

    void Awake() override { Instance = this; }
    // The start-battle control's action.
    void ReadyBattle();

private:
    Platform::Sequence IE_Battle();
};

} // namespace Quillnest::Cor
