#pragma once

#include "flow/LoaderScene.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor {

// The main scene's controller: starts a battle.
class MainController final : public Platform::Component {
public:
    static Platform::SceneSlot<MainController> Instance;

    Platform::Handle<LoaderScene> _loaderScene;
    Platform::SceneEvent OnReadyBattle;

    void Awake() override { Instance.Set(*this); }
    // The start-battle control's action.
    void ReadyBattle();

private:
    Platform::Sequence IE_Battle();
};

} // namespace Quillnest::Cor
