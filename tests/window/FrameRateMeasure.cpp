// Frame rate of the window for a busy scene: about 60 mesh renderers and a dozen widgets at
// 1280x720. A measurement, not a check: run it with
//   window_tests --gtest_also_run_disabled_tests --gtest_filter='FrameRate.*'

#include "WindowSession.h"

#include <chrono>
#include <cstdio>

namespace WindowTests {
namespace {

// Builds 60 mesh renderers (1 ground, 56 soldiers, 3 panes of glass) with outlines, labels,
// transparency and UI over them, so the measurement covers different kinds of drawing together.
void BusyScene(Scene& scene) {
    AddCamera(scene, {0, 9, -12}, {0, 0, 2}, {0.45f, 0.62f, 0.80f, 1});
    AddMesh(scene, "Ground", Primitive::Plane, {0, 0, 2}, {0.4f, 0.7f, 0.35f, 1}, glm::vec3(2, 1, 2));
    // Eight columns by seven rows: i % 8 gives x from -7 to 7, i / 8 gives z from -3 to 7.8. For i
    // = 27 that is column 3, row 3, at x = -1, z = 2.4, the last of the red half.
    for (int i = 0; i < 56; ++i) {
        const Primitive shapes[] = {Primitive::Capsule, Primitive::Box, Primitive::Sphere,
                                    Primitive::Cylinder};
        const glm::vec3 at{-7.0f + (i % 8) * 2.0f, 0.8f, -3.0f + (i / 8) * 1.8f};
        MeshRenderer& r = AddMesh(scene, "Soldier", shapes[i % 4], at,
                                  i < 28 ? glm::vec4(0.85f, 0.2f, 0.15f, 1) : glm::vec4(0.2f, 0.35f, 0.9f, 1),
                                  glm::vec3(0.8f));
        // material() gives this renderer a copy of its own, so the outline stays on the 7 soldiers
        // with i = 0, 9, ... 54.
        if (i % 9 == 0) r.material().SetFloat("_OutlineWidth", 2.0f);
        // Every fourth soldier, 14 in all, by the same step that picks shapes[0], so the labels
        // sit on the capsules.
        if (i % 4 == 0) r.gameObject().AddComponent<WorldLabel>().text = std::to_string(i % 9 + 1);
    }
    for (int i = 0; i < 3; ++i)
        AddMesh(scene, "Glass", Primitive::Box, {-3.0f + i * 3.0f, 1.5f, 8}, {1, 1, 1, 0.4f},
                glm::vec3(1.5f));

    GameObject& top = AddUi(scene, "TopBar", nullptr, {0.5f, 0}, {0, 12}, {560, 70}, {0.5f, 0});
    AddImage(top, {0.1f, 0.1f, 0.2f, 0.6f});
    AddImage(AddUi(scene, "Coin", &top, {0, 0.5f}, {50, 0}, {54, 54}), glm::vec4(1), UiImage::Shape::Rect,
             "coin");
    AddText(AddUi(scene, "MoneyText", &top, {0, 0.5f}, {150, 0}, {150, 54}), "1250", 40, glm::vec4(1));
    AddImage(AddUi(scene, "Crystal", &top, {0, 0.5f}, {320, 0}, {54, 54}), glm::vec4(1), UiImage::Shape::Rect,
             "crystal");
    AddText(AddUi(scene, "CrystalText", &top, {0, 0.5f}, {420, 0}, {150, 54}), "80", 40, glm::vec4(1));
    const char* buttons[] = {"BattleButton", "BuyButton", "SettingsButton", "StoreOpenButton"};
    // Placed at x = -450, -150, 150 and 450; at 260 wide that leaves gaps of 40.
    for (int i = 0; i < 4; ++i) {
        GameObject& b =
            AddUi(scene, buttons[i], nullptr, {0.5f, 1}, {-450.0f + i * 300.0f, -30}, {260, 100}, {0.5f, 1});
        b.AddComponent<UiButton>().color = {0.2f + 0.2f * i, 0.6f, 0.3f, 1};
        AddText(b, buttons[i], 30, glm::vec4(1));
    }
    GameObject& slider = AddUi(scene, "SensitivitySlider", nullptr, {0, 0.5f}, {40, 0}, {240, 36}, {0, 0.5f});
    slider.AddComponent<UiSlider>().SetValue(0.4f);
    AddUi(scene, "MoveJoystick", nullptr, {1, 1}, {-20, -150}, {300, 300}, {1, 1}).AddComponent<Joystick>();
}

TEST(FrameRate, DISABLED_BusySceneAt720p) {
    struct Setting {
        bool vsync;
        int multisamples;
    };
    // With vsync the display's refresh limits the rate; without it, the 4x and 0x rows show what
    // multisampling costs.
    for (const auto [vsync, multisamples] : {Setting{true, 4}, Setting{false, 4}, Setting{false, 0}}) {
        Session s;
        s.Load(BusyScene);
        using Clock = std::chrono::steady_clock;
        Clock::time_point start;
        const int warmUp = 30, measured = 300;
        int frames = 0;
        Render::WindowOptions options;
        options.vsync = vsync;
        options.multisamples = multisamples;
        options.showFps = true;
        options.onFrame = [&](Engine&, int frame) {
            frames = frame;
            // The clock starts at frame 30, so start-up work is left out of the time.
            if (frame == warmUp) start = Clock::now();
        };
        // Stops once frame 330 is reached, which is 300 frames after the clock started; the
        // averages divide by that number.
        options.shouldStop = [&] { return frames >= warmUp + measured; };
        Render::RunWindow(s.engine, options);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("vsync %s, %dx multisampling: %d frames in %.2f s: %.1f fps, %.2f ms a frame\n",
                    vsync ? "on" : "off", multisamples, measured, seconds, measured / seconds,
                    seconds * 1000.0 / measured);
    }
}

} // namespace
} // namespace WindowTests
