#pragma once
// The loop. One frame, in this order:
//   1. start steps of components that have not started yet
//   2. the physics steps due (0.02 s each): physics-step updates, then each scene system's
//      step (the physics system: simulation, trigger and contact callbacks); start steps run
//      again before each step for objects made meanwhile
//   3. pointer input: UI widgets first, then the collider under the pointer
//   4. frame updates, then each scene system's frame step
//   5. timed sequences and delayed calls
//   6. tweens
//   7. late updates
//   8. destructions requested during the frame
//   9. a scene change that is due
// Scenes are registered by build index; only the builders know their contents.

#include "platform/engine/PointerRouter.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/SceneHost.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Scene;

using SceneBuilder = std::function<void(Scene&)>;

class Engine final : public SceneHost {
public:
    Engine(SaveStore& store, std::uint64_t seed);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services.
    SaveStore& save() override { return store_; }
    Random& random() override { return random_; }
    Log& log() override { return log_; }
    Vibration& vibration() override { return vibration_; }
    Sound& sound() override { return sound_; }
    Analytics& analytics() override { return analytics_; }
    const Time& time() const override { return time_; }
    long long fixedStepCount() const { return fixedSteps_; }
    // Goes nowhere unless a sink is set.
    std::function<void(const std::string&)> traceSink;
    void Trace(const std::string& line) const override;
    // Goes to standard error unless a sink is set.
    std::function<void(const std::string&)> warningSink;
    void Warn(const std::string& message) const override;

    // The game's physics layers and their collision matrix; every scene built afterwards uses them.
    PhysicsLayers& physicsLayers() { return physicsLayers_; }

    // Scenes.
    void RegisterScene(int buildIndex, SceneBuilder builder);
    [[nodiscard]] bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    void LoadSceneNow(int buildIndex); // the first scene: built and live before this returns
    void LoadScene(int buildIndex) override;
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex) override;
    Scene* scene() const { return scene_.get(); }

    glm::vec2 screenSize() const override { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    // Input, consumed during the next frame's pointer phase in the order given.
    void QueuePointer(const PointerInput& input) { pointerQueue_.push_back(input); }
    // The topmost active widget that takes the pointer at `point`, as a press would find it.
    UiWidget* WidgetAt(glm::vec2 point) const;
    glm::vec2 keyboardAxes() const override { return keyboardAxes_; }
    void SetKeyboardAxes(glm::vec2 axes) { keyboardAxes_ = axes; }
    bool desktopControls() const override { return desktopControls_; }
    void SetDesktopControls(bool desktop) { desktopControls_ = desktop; }

    // Runs one frame of `dt` seconds. Runs step through a FrameDriver, which feeds outside
    // input (a script) around each frame the same way with a window and without.
    void Frame(float dt);
    // When set, each frame adds the time of its phases and of each scene system to it.
    FrameProfile* profile = nullptr;
    // Quit: every active component's quit step runs; the caller stops calling Frame.
    void Quit();
    bool quitting() const { return quit_; }
    // The application was sent to the background (true) or came back (false).
    void Pause(bool paused);

private:
    void RunPointerPhase();
    void SwitchSceneIfDue();
    void ActivateScene(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> Build(int buildIndex);

    SaveStore& store_;
    Random random_;
    Log log_;
    Vibration vibration_;
    Sound sound_;
    Analytics analytics_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    long long fixedSteps_ = 0;
    glm::vec2 screenSize_{1280.0f, 720.0f};
    glm::vec2 keyboardAxes_{0.0f};
    bool desktopControls_ = false;
    PhysicsLayers physicsLayers_;

    std::map<int, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    std::unique_ptr<Scene> asyncScene_;
    bool quit_ = false;

    std::vector<PointerInput> pointerQueue_;
    std::vector<PointerInput> pointerBatch_;
    PointerRouter pointer_;
};

} // namespace Platform
