#pragma once

#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <memory>

namespace Quillnest::Cor {

// The boot scene: picks the first real scene and fills a smoothed bar while it loads.
class LoadGame final : public Platform::Component {
public:
    Platform::Handle<Platform::UiSlider> progressBar;
    float progressAnimationMultiplier = 0.8f;
    float currentValue = 0.0f;
    float targetValue = 0.0f;
    bool canLoad = false;
    bool isFirtLoad = false;
    std::shared_ptr<Platform::AsyncLoad> loadOperation;

    void Start() override;
    void Update() override;

private:
    Platform::Sequence IE_Load();
    void SetBar(float value);
};

} // namespace Quillnest::Cor
