#pragma once
// What the window tests share: an engine with an in-memory save store, builders for small
// scenes of their own, and a run of the real window that ends in a screenshot.

#include "PngProbe.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FrameDriver.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"
#include "render/Window.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace WindowTests {

using namespace Platform;

struct Session {
    MemorySaveStore store;
    Engine engine{store, 1};

    // Registers the builder as scene 1 and loads it.
    void Load(SceneBuilder builder) {
        engine.RegisterScene(1, std::move(builder));
        engine.LoadSceneNow(1);
    }
};

// Screenshots go to RANKS_SHOT_DIR when set (to look at them), else to the test's temp dir.
inline std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("RANKS_SHOT_DIR");
    std::string base = dir && *dir ? std::string(dir) + "/" : ::testing::TempDir();
    return base + "ranks_" + name + ".png";
}

// Calls `each` before every frame with the number of frames run so far: the tests queue
// pointers and push window events there, at the moment a script's inputs go in.
class EachFrame final : public FrameInput {
public:
    using Callback = std::function<void(Engine&, int frame)>;
    EachFrame(Engine& engine, Callback each) : engine_(engine), each_(std::move(each)) {}
    void BeforeFrame(double) override {
        if (each_) each_(engine_, frame_);
        ++frame_;
    }

private:
    Engine& engine_;
    Callback each_;
    int frame_ = 0;
};

// Runs the real window through a frame driver with these limits.
inline int RunInWindow(Engine& engine, const Render::WindowOptions& options, RunLimits limits,
                       EachFrame::Callback each = {}) {
    EachFrame input(engine, std::move(each));
    FrameDriver driver(engine, limits, &input);
    return Render::RunWindow(driver, options);
}

inline RunLimits FixedFrames(int frames) {
    RunLimits limits;
    limits.fixedStep = 1.0 / 60.0;
    limits.frames = frames;
    return limits;
}

// Runs the window for `frames` frames at a fixed 1/60 s step and loads the screenshot.
inline Image Shoot(Engine& engine, const std::string& name, int frames = 4,
                   EachFrame::Callback onFrame = {}) {
    Render::WindowOptions options;
    options.screenshotPath = ShotPath(name);
    EXPECT_EQ(RunInWindow(engine, options, FixedFrames(frames), std::move(onFrame)), 0);
    return LoadPng(options.screenshotPath);
}

inline Camera& AddCamera(Scene& scene, glm::vec3 position, glm::vec3 target, glm::vec4 background) {
    GameObject& o = scene.CreateObject("MainCamera");
    o.transform.SetLocalPosition(position);
    o.transform.LookAt(target);
    Camera& camera = o.AddComponent<Camera>();
    camera.background = background;
    return camera;
}

inline MeshRenderer& AddMesh(Scene& scene, const std::string& name, Primitive mesh, glm::vec3 position,
                             glm::vec4 color, glm::vec3 scale = glm::vec3(1.0f),
                             GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform.SetLocalPosition(position);
    o.transform.SetLocalScale(scale);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetSharedMaterial(MakeMaterial(name, color));
    return r;
}

inline GameObject& AddUi(Scene& scene, const std::string& name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = scene.CreateObject(name, parent);
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.position = position;
    rect.size = size;
    return o;
}

inline UiText& AddText(GameObject& on, const std::string& text, float size, glm::vec4 color) {
    UiText& t = on.AddComponent<UiText>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    return t;
}

inline UiImage& AddImage(GameObject& on, glm::vec4 color, UiImage::Shape shape = UiImage::Shape::Rounded,
                         const std::string& sprite = "") {
    UiImage& image = on.AddComponent<UiImage>();
    image.color = color;
    image.shape = shape;
    image.sprite = sprite;
    return image;
}

// Reference units to the window's points, for events pushed as SDL would send them.
inline glm::vec2 ToWindowShare(const Engine& engine, glm::vec2 reference) {
    return reference / engine.screenSize();
}

} // namespace WindowTests
