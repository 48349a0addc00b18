// Frame rate of the window for a busy scene: about 60 mesh renderers and a dozen widgets at
// 1280x720, with vsync and multisampling on and off. A measurement, not a check: it needs a
// display and is run by hand, e.g. `xvfb-run -a build/h/bench/ranks_frame_rate`.

#include "content/Scenery.h"
#include "content/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameDriver.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"
#include "render/Window.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace Platform;

// Every position and colour comes from constants or a loop index, so each setting is measured on
// the same scene. One plane, 56 opaque shapes and three boxes of alpha 0.4 make the 60 renderers.
void BusyScene(Scene& scene) {
    Content::MakeCamera(scene, "MainCamera", nullptr, {0, 9, -12}, {0, 0, 2}).background = {0.45f, 0.62f,
                                                                                            0.80f, 1};
    auto mesh = [&scene](Primitive shape, glm::vec3 at, glm::vec4 color, glm::vec3 scale,
                         float outline = 0.0f, const std::string& label = "") {
        MeshRenderer& r = Content::MakeMesh(scene, "Mesh", nullptr, shape, at, scale, color);
        if (outline > 0.0f) r.material().SetFloat("_OutlineWidth", outline);
        if (!label.empty()) r.gameObject().AddComponent<WorldLabel>().text = label;
    };
    mesh(Primitive::Plane, {0, 0, 2}, {0.4f, 0.7f, 0.35f, 1}, glm::vec3(2, 1, 2));
    const Primitive shapes[] = {Primitive::Capsule, Primitive::Box, Primitive::Sphere, Primitive::Cylinder};
    // Eight columns by seven rows: i = 55 is column 7, row 6, at x = -7 + 14 = 7 and z = -3 + 10.8
    // = 7.8.
    for (int i = 0; i < 56; ++i) {
        const glm::vec3 at{-7.0f + (i % 8) * 2.0f, 0.8f, -3.0f + (i / 8) * 1.8f};
        // The remainders mix the features: the shape repeats every four, the colour changes
        // halfway at 28, seven shapes get an outline and 14 a label from 1 to 9. Labels fall on
        // capsules only, since i % 4 == 0 picks the first shape; i = 36 gets both an outline and
        // the label 1.
        mesh(shapes[i % 4], at, i < 28 ? glm::vec4(0.85f, 0.2f, 0.15f, 1) : glm::vec4(0.2f, 0.35f, 0.9f, 1),
             glm::vec3(0.8f), i % 9 == 0 ? 2.0f : 0.0f, i % 4 == 0 ? std::to_string(i % 9 + 1) : "");
    }
    for (int i = 0; i < 3; ++i)
        mesh(Primitive::Box, {-3.0f + i * 3.0f, 1.5f, 8}, {1, 1, 1, 0.4f}, glm::vec3(1.5f));

    using namespace Content::Ui;
    GameObject& canvas = Canvas(scene);
    GameObject& top =
        Image(scene, "TopBar", canvas, {{0.5f, 0}, {0, 12}, {560, 70}, {0.5f, 0}}, {0.1f, 0.1f, 0.2f, 0.6f})
            .gameObject();
    Image(scene, "Coin", top, {{0, 0.5f}, {50, 0}, {54, 54}}, glm::vec4(1), "coin", UiImage::Shape::Rect);
    Text(scene, "MoneyText", top, {{0, 0.5f}, {150, 0}, {150, 54}}, "1250", 40);
    Image(scene, "Crystal", top, {{0, 0.5f}, {320, 0}, {54, 54}}, glm::vec4(1), "crystal",
          UiImage::Shape::Rect);
    Text(scene, "CrystalText", top, {{0, 0.5f}, {420, 0}, {150, 54}}, "80", 40);
    const char* buttons[] = {"BattleButton", "BuyButton", "SettingsButton", "StoreOpenButton"};
    // The centres lie 300 apart around the anchor, at -450, -150, 150 and 450; at 260 wide the
    // buttons leave gaps of 40.
    for (int i = 0; i < 4; ++i)
        Button(scene, buttons[i], canvas, {{0.5f, 1}, {-450.0f + i * 300.0f, -30}, {260, 100}, {0.5f, 1}},
               {0.2f + 0.2f * i, 0.6f, 0.3f, 1}, buttons[i], 40);
    Slider(scene, "SensitivitySlider", canvas, {{0, 0.5f}, {40, 0}, {240, 36}, {0, 0.5f}}, 0, 1, false)
        .SetValue(0.4f);
    Box(scene, "MoveJoystick", canvas, {{1, 1}, {-20, -150}, {300, 300}, {1, 1}}).AddComponent<Joystick>();
}

// Notes the wall clock when the measured frames begin.
class StartClock final : public FrameInput {
public:
    using Clock = std::chrono::steady_clock;
    explicit StartClock(int warmUp) : warmUp_(warmUp) {}
    void BeforeFrame(double) override {
        // The counter is compared before it grows, so with a warm-up of 30 the clock is read once,
        // ahead of the 31st frame.
        if (frame_++ == warmUp_) start = Clock::now();
    }
    // Holds the clock's epoch until the warm-up is over, so it means something only after more
    // than warmUp frames have begun.
    Clock::time_point start;

private:
    int warmUp_;
    int frame_ = 0;
};

} // namespace

int main() {
    struct Setting {
        bool vsync;
        int multisamples;
    };
    const int warmUp = 30, measured = 300;
    for (const auto [vsync, multisamples] : {Setting{true, 4}, Setting{false, 4}, Setting{false, 0}}) {
        // Store, engine, clock and driver are built anew for each setting, so the warm-up count
        // starts at zero again.
        MemorySaveStore store;
        Engine engine(store, 1);
        engine.RegisterScene(1, BusyScene);
        engine.LoadSceneNow(1);
        StartClock clock(warmUp);
        RunLimits limits;
        // 330 frames in all: the first 30 run but are not timed.
        limits.frames = warmUp + measured;
        FrameDriver driver(engine, limits, &clock);
        Render::WindowOptions options;
        options.vsync = vsync;
        options.multisamples = multisamples;
        options.showFps = true;
        if (Render::RunWindow(driver, options) != 0) return 1;
        // The end is read once RunWindow has returned, so its work after the last frame is inside
        // the span too.
        const double seconds = std::chrono::duration<double>(StartClock::Clock::now() - clock.start).count();
        // With 300 frames in 5.00 s this prints 60.0 fps and 16.67 ms a frame.
        std::printf("vsync %s, %dx multisampling: %d frames in %.2f s: %.1f fps, %.2f ms a frame\n",
                    vsync ? "on" : "off", multisamples, measured, seconds, measured / seconds,
                    seconds * 1000.0 / measured);
    }
    return 0;
}
