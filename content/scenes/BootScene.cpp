/*
 * Builds the loading scene in two steps: the layout step creates the camera, the title, the
 * progress bar, the cover and an empty flow object, and returns handles to what the second step
 * needs. The wiring step then puts the loader and the load component on the flow object and hands
 * them the cover and the bar.
 */
#include "content/scenes/BootScene.h"

#include "content/Scenery.h"
#include "content/UiKit.h"
#include "flow/LoadGame.h"
#include "flow/LoaderScene.h"
#include "shared/SceneNames.h"

namespace Content {

using namespace Ui;
namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

BootLayout LayOutBootScene(Platform::Scene& scene) {
    BootLayout layout;
    Platform::Camera& camera = MakeCamera(scene, Names::MainCamera, nullptr, {0, 2, -10}, {0, 1, 0});
    camera.background = {0.12f, 0.16f, 0.26f, 1.0f};
    Platform::GameObject& canvas = Canvas(scene);
    Panel(scene, "Backdrop", canvas, {0.12f, 0.16f, 0.26f, 1.0f});
    Text(scene, "Title", canvas, {{0.5f, 0.38f}, {0, 0}, {900, 120}}, "RANKS OF NINE", 96.0f).color =
        Colors::Gold;
    Text(scene, "Subtitle", canvas, {{0.5f, 0.38f}, {0, 90}, {900, 60}}, "merge  -  march  -  conquer",
         36.0f);
    Image(scene, "LoadingFrame", canvas, {{0.5f, 0.78f}, {0, 0}, {620, 46}}, {0.05f, 0.07f, 0.12f, 1.0f});
    // The bar runs from 0 to 1 and sits centred in the frame above: 600 by 30 inside 620 by 46
    // leaves a border of 10 at the sides and 8 above and below.
    auto& bar =
        Slider(scene, Names::LoadingBar, canvas, {{0.5f, 0.78f}, {0, 0}, {600, 30}}, 0.0f, 1.0f, false);
    // The slider only displays progress, so touches must not move it.
    bar.interactable = false;
    layout.loadingBar = bar;
    Text(scene, "LoadingText", canvas, {{0.5f, 0.78f}, {0, 50}, {600, 40}}, "Loading...", 28.0f);

    Platform::GameObject& cover = CoverImage(scene, canvas);
    cover.transform.SetLocalScale(glm::vec3(35.0f)); // the first screen has nothing to uncover
    layout.cover = cover;
    layout.flow = scene.CreateObject("Flow");
    return layout;
}

void WireBootScene(const BootLayout& layout, const Assets& assets) {
    auto& loader = layout.flow->AddComponent<Cor::LoaderScene>();
    loader.loadImg = layout.cover;
    auto& load = layout.flow->AddComponent<Cor::LoadGame>();
    load.progressBar = layout.loadingBar;
    load.progressAnimationMultiplier = assets.boot.progressAnimationMultiplier;
}

void BuildBootScene(Platform::Scene& scene, const Assets& assets) {
    WireBootScene(LayOutBootScene(scene), assets);
}

} // namespace Content
