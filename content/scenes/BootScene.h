#pragma once
// Scene 0: the title and the loading bar, while the flow picks the first real scene.

#include "content/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace Content {

struct BootLayout {
    Platform::Handle<Platform::UiSlider> loadingBar;
    Platform::Handle<Platform::GameObject> cover;
    Platform::Handle<Platform::GameObject> flow; // carries the scene's flow components
};

BootLayout LayOutBootScene(Platform::Scene& scene);
void WireBootScene(const BootLayout& layout, const Assets& assets);
void BuildBootScene(Platform::Scene& scene, const Assets& assets);

} // namespace Content
