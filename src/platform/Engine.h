#pragma once
// The loop. One frame, in this order:
//   1. start steps of components that have not started yet
//   2. the physics steps due (0.02 s each): physics-step updates, simulation, trigger and
//      contact callbacks (start steps run again before each step for objects made meanwhile)
//   3. pointer input: UI widgets first, then the collider under the pointer
//   4. frame updates
//   5. timed sequences and delayed calls
//   6. tweens
//   7. late updates
//   8. destructions requested during the frame
//   9. a scene change that is due
// Scenes are registered by build index; only the builders know their contents.

#include "platform/Handle.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Services.h"
#include "platform/Time.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Collider;
class GameObject;
class Scene;
class UiWidget;

using SceneBuilder = std::function<void(Scene&)>;

// A scene that loads in the background. Its progress stops at 0.9 while activation is held.
struct AsyncLoad {
    int buildIndex = -1;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

struct PointerInput {
    enum class Kind { Down, Move, Up } kind;
    int pointerId = 0;
    glm::vec2 position{0.0f};
};

class Engine {
public:
    Engine(SaveStore& store, std::uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services.
    SaveStore& save() { return store_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Vibration& vibration() { return vibration_; }
    Analytics& analytics() { return analytics_; }
    const Time& time() const { return time_; }
    long long fixedStepCount() const { return fixedSteps_; }
    // Every traced happening ("scene 2", "save key int 5", ...) without its time stamp.
    std::function<void(const std::string&)> traceSink;
    void Trace(const std::string& line) const;
    // One line about bad input that the game worked around (a damaged save value, ...).
    // Goes to standard error unless a sink is set.
    std::function<void(const std::string&)> warningSink;
    void Warn(const std::string& message) const;

    // Scenes.
    void RegisterScene(int buildIndex, SceneBuilder builder);
    bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    void LoadSceneNow(int buildIndex); // the first scene: built and live before this returns
    void LoadScene(int buildIndex);    // replaces the current scene at the end of the frame
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    Scene* scene() const { return scene_.get(); }

    // Screen in reference units: 720 high, as wide as the window's aspect.
    glm::vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    // Input, consumed during the next frame's pointer phase in the order given.
    void QueuePointer(const PointerInput& input) { pointerQueue_.push_back(input); }
    // The topmost active widget that takes the pointer at `point`, as a press would find it.
    UiWidget* WidgetAt(glm::vec2 point) const;
    glm::vec2 keyboardAxes{0.0f}; // horizontal, vertical from arrows / WASD

    // Runs one frame of `dt` seconds.
    void Frame(float dt);
    // Quit: every active component's quit step runs; the caller stops calling Frame.
    void Quit();
    bool quitting() const { return quit_; }
    // The application was sent to the background (true) or came back (false).
    void Pause(bool paused);

private:
    void RunPointerPhase();
    void RouteDown(const PointerInput& input);
    void SwitchSceneIfDue();
    void ActivateScene(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> Build(int buildIndex);

    SaveStore& store_;
    Random random_;
    Log log_;
    Vibration vibration_;
    Analytics analytics_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    long long fixedSteps_ = 0;
    glm::vec2 screenSize_{1280.0f, 720.0f};

    std::map<int, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    std::unique_ptr<Scene> asyncScene_;
    bool quit_ = false;

    struct PressTarget {
        int pointerId;
        Handle<UiWidget> widget;
        Handle<GameObject> object;
    };
    std::vector<PointerInput> pointerQueue_;
    std::vector<PressTarget> pressed_;
};

} // namespace Platform
