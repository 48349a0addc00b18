#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneSlot.h"

namespace Quillnest::Cor {

// Switches the main scene's two camera rigs: over the grid and in the hero store.
class CamerasController final : public Platform::Component {
public:
    static Platform::SceneSlot<CamerasController> Instance;

    Platform::Handle<Platform::GameObject> gridCam;
    Platform::Handle<Platform::GameObject> storeCam;

    void GridCam(bool isActive) {
        if (auto* cam = gridCam.Get()) cam->SetActive(isActive);
    }
    void StoreCam(bool isActive) {
        if (auto* cam = storeCam.Get()) cam->SetActive(isActive);
    }

    void Awake() override { Instance.Set(*this); }
};

} // namespace Quillnest::Cor
