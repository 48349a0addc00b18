/*
 * Builds the loading screen and the objects that drive it. The canvas shows the title and a
 * progress bar, while a separate Flow object carries both LoaderScene, which is given the cover
 * image, and LoadGame, which is given the bar and its animation multiplier from the boot asset.
 */
#include "content/Content.h"
#include "content/Scenery.h"
#include "content/UiKit.h"
#include "flow/LoadGame.h"
#include "flow/LoaderScene.h"

namespace Content {

using namespace Ui;

void BuildBootScene(Platform::Scene& scene, const Assets& assets) {
    MakeCamera(scene, "MainCamera", nullptr, {0, 2, -10}, {0, 1, 0}).background = {0.12f, 0.16f, 0.26f, 1.0f};

    Platform::GameObject& canvas = Canvas(scene);
    // Same colour as the camera's background, so the two blend.
    Panel(scene, "Backdrop", canvas, {0.12f, 0.16f, 0.26f, 1.0f});
    Text(scene, "Title", canvas, {{0.5f, 0.38f}, {0, 0}, {900, 120}}, "RANKS OF NINE", 96.0f).color =
        Colors::Gold;
    Text(scene, "Subtitle", canvas, {{0.5f, 0.38f}, {0, 90}, {900, 60}}, "merge  -  march  -  conquer",
         36.0f);
    // 20 wider and 16 taller than the bar at the same anchor, which leaves a rim of 10 at the
    // sides and 8 above and below.
    Image(scene, "LoadingFrame", canvas, {{0.5f, 0.78f}, {0, 0}, {620, 46}}, {0.05f, 0.07f, 0.12f, 1.0f});
    auto& bar = Slider(scene, "LoadingBar", canvas, {{0.5f, 0.78f}, {0, 0}, {600, 30}}, 0.0f, 1.0f, false);
    // The bar only displays progress; the player must not drag it.
    bar.interactable = false;
    Text(scene, "LoadingText", canvas, {{0.5f, 0.78f}, {0, 50}, {600, 40}}, "Loading...", 28.0f);

    Platform::GameObject& cover = CoverImage(scene, canvas);
    cover.transform.localScale = glm::vec3(35.0f); // the first screen has nothing to uncover
    Platform::GameObject& flow = scene.CreateObject("Flow");
    auto& loader = flow.AddComponent<Quillnest::Cor::LoaderScene>();
    loader.loadImg = cover;
    auto& load = flow.AddComponent<Quillnest::Cor::LoadGame>();
    load.progressBar = bar;
    load.progressAnimationMultiplier = assets.boot.progressAnimationMultiplier;
}

} // namespace Content
