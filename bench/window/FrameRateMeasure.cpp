// Frame rate of the window for a busy scene: about 60 mesh renderers and a dozen widgets at
// 1280x720, with vsync and multisampling on and off. A measurement, not a check: it needs a
// display and is run by hand, e.g. `xvfb-run -a build/h/bench/ranks_frame_rate`.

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

void AddMesh(Scene& scene, Primitive mesh, glm::vec3 position, glm::vec4 color, glm::vec3 scale,
             float outline = 0.0f, const std::string& label = "") {
    GameObject& o = scene.CreateObject("Mesh");
    o.transform.localPosition = position;
    o.transform.localScale = scale;
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetSharedMaterial(MakeMaterial("Mesh", color));
    if (outline > 0.0f) r.material().SetFloat("_OutlineWidth", outline);
    if (!label.empty()) o.AddComponent<WorldLabel>().text = label;
}

GameObject& AddUi(Scene& scene, const std::string& name, GameObject* parent, glm::vec2 anchor,
                  glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = scene.CreateObject(name, parent);
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.position = position;
    rect.size = size;
    return o;
}

void AddText(GameObject& on, const std::string& text) {
    UiText& t = on.AddComponent<UiText>();
    t.text = text;
    t.fontSize = 40;
    t.color = glm::vec4(1);
}

void AddImage(GameObject& on, glm::vec4 color, UiImage::Shape shape, const std::string& sprite = "") {
    UiImage& image = on.AddComponent<UiImage>();
    image.color = color;
    image.shape = shape;
    image.sprite = sprite;
}

void BusyScene(Scene& scene) {
    GameObject& cam = scene.CreateObject("MainCamera");
    cam.transform.localPosition = {0, 9, -12};
    cam.transform.LookAt({0, 0, 2});
    cam.AddComponent<Camera>().background = {0.45f, 0.62f, 0.80f, 1};
    AddMesh(scene, Primitive::Plane, {0, 0, 2}, {0.4f, 0.7f, 0.35f, 1}, glm::vec3(2, 1, 2));
    const Primitive shapes[] = {Primitive::Capsule, Primitive::Box, Primitive::Sphere, Primitive::Cylinder};
    for (int i = 0; i < 56; ++i) {
        const glm::vec3 at{-7.0f + (i % 8) * 2.0f, 0.8f, -3.0f + (i / 8) * 1.8f};
        AddMesh(scene, shapes[i % 4], at,
                i < 28 ? glm::vec4(0.85f, 0.2f, 0.15f, 1) : glm::vec4(0.2f, 0.35f, 0.9f, 1), glm::vec3(0.8f),
                i % 9 == 0 ? 2.0f : 0.0f, i % 4 == 0 ? std::to_string(i % 9 + 1) : "");
    }
    for (int i = 0; i < 3; ++i)
        AddMesh(scene, Primitive::Box, {-3.0f + i * 3.0f, 1.5f, 8}, {1, 1, 1, 0.4f}, glm::vec3(1.5f));

    GameObject& top = AddUi(scene, "TopBar", nullptr, {0.5f, 0}, {0, 12}, {560, 70}, {0.5f, 0});
    AddImage(top, {0.1f, 0.1f, 0.2f, 0.6f}, UiImage::Shape::Rounded);
    AddImage(AddUi(scene, "Coin", &top, {0, 0.5f}, {50, 0}, {54, 54}), glm::vec4(1), UiImage::Shape::Rect,
             "coin");
    AddText(AddUi(scene, "MoneyText", &top, {0, 0.5f}, {150, 0}, {150, 54}), "1250");
    AddImage(AddUi(scene, "Crystal", &top, {0, 0.5f}, {320, 0}, {54, 54}), glm::vec4(1), UiImage::Shape::Rect,
             "crystal");
    AddText(AddUi(scene, "CrystalText", &top, {0, 0.5f}, {420, 0}, {150, 54}), "80");
    const char* buttons[] = {"BattleButton", "BuyButton", "SettingsButton", "StoreOpenButton"};
    for (int i = 0; i < 4; ++i) {
        GameObject& b =
            AddUi(scene, buttons[i], nullptr, {0.5f, 1}, {-450.0f + i * 300.0f, -30}, {260, 100}, {0.5f, 1});
        b.AddComponent<UiButton>().color = {0.2f + 0.2f * i, 0.6f, 0.3f, 1};
        AddText(b, buttons[i]);
    }
    AddUi(scene, "SensitivitySlider", nullptr, {0, 0.5f}, {40, 0}, {240, 36}, {0, 0.5f})
        .AddComponent<UiSlider>()
        .SetValue(0.4f);
    AddUi(scene, "MoveJoystick", nullptr, {1, 1}, {-20, -150}, {300, 300}, {1, 1}).AddComponent<Joystick>();
}

// Notes the wall clock when the measured frames begin.
class StartClock final : public FrameInput {
public:
    using Clock = std::chrono::steady_clock;
    explicit StartClock(int warmUp) : warmUp_(warmUp) {}
    void BeforeFrame(double) override {
        if (frame_++ == warmUp_) start = Clock::now();
    }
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
        MemorySaveStore store;
        Engine engine(store, 1);
        engine.RegisterScene(1, BusyScene);
        engine.LoadSceneNow(1);
        StartClock clock(warmUp);
        RunLimits limits;
        limits.frames = warmUp + measured;
        FrameDriver driver(engine, limits, &clock);
        Render::WindowOptions options;
        options.vsync = vsync;
        options.multisamples = multisamples;
        options.showFps = true;
        if (Render::RunWindow(driver, options) != 0) return 1;
        const double seconds = std::chrono::duration<double>(StartClock::Clock::now() - clock.start).count();
        std::printf("vsync %s, %dx multisampling: %d frames in %.2f s: %.1f fps, %.2f ms a frame\n",
                    vsync ? "on" : "off", multisamples, measured, seconds, measured / seconds,
                    seconds * 1000.0 / measured);
    }
    return 0;
}
