/*
 * Runs the game loop, holds the services and routes pointer input. Frame takes the scene through
 * its phases and changes scenes last, because all the phases before work on the same scene_.
 * LoadScene and LoadSceneAsync therefore only prepare a change, which SwitchSceneIfDue hands to
 * ActivateScene. Queued pointer input is handled once per frame: a press picks a target, which
 * then receives that pointer's moves and release.
 */
#include "platform/Engine.h"

#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cstdio>

namespace Platform {

Engine::Engine(SaveStore& store, std::uint64_t seed) : store_(store), random_(seed) {
    // The store is only referenced and can outlive this engine, so the mark records whose callback
    // it holds.
    store_.onSaveOwner = this;
    store_.onSave = [this](const std::string& key, const SaveValue& value) {
        Trace("save " + key + " " + SaveTypeName(value.type) + " " + SaveValueText(value));
    };
    log_.onLine = [this](const std::string& line) { Trace("log " + line); };
    vibration_.onPulse = [this](int ms) { Trace("vibrate " + std::to_string(ms)); };
    analytics_.onReport = [this](const std::string& kind, int level) {
        Trace("analytics " + kind + " " + std::to_string(level));
    };
}

Engine::~Engine() {
    asyncScene_.reset();
    scene_.reset();
    // Another engine may have put its own callback on the store since; that one must stay.
    if (store_.onSaveOwner == this) {
        store_.onSave = nullptr;
        store_.onSaveOwner = nullptr;
    }
}

void Engine::Trace(const std::string& line) const {
    if (traceSink) traceSink(line);
}

void Engine::Warn(const std::string& message) const {
    if (warningSink)
        warningSink(message);
    else
        std::fprintf(stderr, "ranks: warning: %s\n", message.c_str());
}

void Engine::RegisterScene(int buildIndex, SceneBuilder builder) {
    builders_[buildIndex] = std::move(builder);
}

std::unique_ptr<Scene> Engine::Build(int buildIndex) {
    auto next = std::make_unique<Scene>(*this, buildIndex);
    auto it = builders_.find(buildIndex);
    if (it != builders_.end()) it->second(*next);
    return next;
}

// Destroys the current scene before it returns, so a call from one of that scene's components
// would delete the caller. LoadScene waits for the end of the frame instead.
void Engine::LoadSceneNow(int buildIndex) {
    ActivateScene(Build(buildIndex));
}

void Engine::LoadScene(int buildIndex) {
    pendingLoad_ = buildIndex;
}

// A caller that wants to hold the new scene back must clear allowSceneActivation before the frame
// ends. A second call replaces the scene prepared by the first.
std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
    asyncLoad_ = std::make_shared<AsyncLoad>();
    asyncLoad_->buildIndex = buildIndex;
    // Building a scene takes no noticeable time here: all that is left is the activation.
    asyncScene_ = Build(buildIndex);
    asyncLoad_->progress = 0.9f;
    return asyncLoad_;
}

void Engine::ActivateScene(std::unique_ptr<Scene> next) {
    // Presses refer to objects of the old scene, so they end with it.
    pressed_.clear();
    scene_.reset();      // the old scene goes first: its objects hear their destruction
    store_.Checkpoint(); // the cover image is closed: nobody waits on this frame
    scene_ = std::move(next);
    Trace("scene " + std::to_string(scene_->buildIndex()));
    // Comes after scene_ is set, so that creation steps already find the new scene through the
    // engine.
    scene_->Awaken();
}

void Engine::SwitchSceneIfDue() {
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared before the activation, so a LoadScene made by the new scene's creation steps is
        // kept for the next frame. A direct load also discards a background load.
        pendingLoad_ = -1;
        asyncLoad_.reset();
        asyncScene_.reset();
        ActivateScene(Build(index));
        return;
    }
    if (asyncLoad_ && asyncScene_ && asyncLoad_->allowSceneActivation) {
        asyncLoad_->progress = 1.0f;
        asyncLoad_->isDone = true;
        asyncLoad_.reset();
        ActivateScene(std::move(asyncScene_));
    }
}

void Engine::Frame(float dt) {
    if (!scene_ || quit_) return;
    ++time_.frameCount;
    time_.time += dt;
    time_.frameDelta = dt;
    time_.deltaTime = dt;
    scene_->RunStarts();

    fixedAccumulator_ += dt;
    // A frame of 0.05 s on an empty accumulator runs two steps and carries 0.01 s over. The
    // epsilon lets a step run when rounding leaves the sum a hair short of 0.02.
    while (fixedAccumulator_ + kTimeEpsilon >= Time::kFixedStep) {
        fixedAccumulator_ -= Time::kFixedStep;
        time_.inFixedStep = true;
        time_.deltaTime = Time::kFixedStep;
        scene_->RunFixedStep();
        time_.inFixedStep = false;
        time_.deltaTime = dt;
        ++fixedSteps_;
    }

    RunPointerPhase();
    scene_->RunUpdate();
    scene_->scheduler().Run();
    scene_->tweens().Run();
    scene_->RunLateUpdate();
    scene_->FlushDestroyed();
    SwitchSceneIfDue();
}

void Engine::Quit() {
    if (quit_) return;
    if (scene_) scene_->RunQuit();
    quit_ = true;
    Trace("quit");
}

void Engine::Pause(bool paused) {
    if (scene_) scene_->RunPause(paused);
}

namespace {
// UI in drawing order: a depth-first walk of the active hierarchy from the roots.
void CollectWidgets(const GameObject& object, std::vector<UiWidget*>& out) {
    if (!object.activeSelf()) return;
    for (auto& c : object.components())
        if (auto* w = dynamic_cast<UiWidget*>(c.get()); w && w->enabled()) out.push_back(w);
    for (GameObject* child : object.children())
        CollectWidgets(*child, out);
}

// Goes by index up to a count taken beforehand: a handler may add components, which can reallocate
// the list, and the new ones do not get this event.
template <class F> void SendToObject(GameObject& object, F&& call) {
    const size_t count = object.components().size();
    for (size_t i = 0; i < count; ++i) {
        Component& c = *object.components()[i];
        if (c.IsActiveAndEnabled()) call(c);
    }
}
} // namespace

// Searches the drawing order backwards, because the widget drawn last lies on top.
UiWidget* Engine::WidgetAt(glm::vec2 point) const {
    if (!scene_) return nullptr;
    std::vector<UiWidget*> widgets;
    for (GameObject* root : scene_->roots())
        CollectWidgets(*root, widgets);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->TakesPointer() && (*it)->ScreenRect().Contains(point)) return *it;
    return nullptr;
}

void Engine::RouteDown(const PointerInput& input) {
    if (UiWidget* w = WidgetAt(input.position)) {
        pressed_.push_back({input.pointerId, Handle<UiWidget>(w), {}});
        w->PointerDown(input.position);
        return;
    }
    Camera* camera = scene_->MainCamera();
    if (!camera) return;
    scene_->SyncColliders(); // a frame may have had no physics step since a collider changed
    const Ray ray = camera->ScreenPointToRay(input.position);
    // Ignore Raycast is layer 2, so the mask has every bit set except the one worth 4.
    const std::uint32_t mask = ~(1u << LayerFromName("Ignore Raycast"));
    auto hit = scene_->physics().Raycast(ray.origin, ray.direction, camera->farClip, mask, false);
    if (!hit) return;
    Collider* collider = scene_->ColliderOfBody(hit->body);
    if (!collider) return;
    GameObject& object = collider->gameObject();
    pressed_.push_back({input.pointerId, {}, Handle<GameObject>(object)});
    const PointerEvent e{input.pointerId, input.position};
    SendToObject(object, [&e](Component& c) { c.OnPointerDown(e); });
}

void Engine::RunPointerPhase() {
    std::vector<PointerInput> queue;
    // Input queued by a handler goes into the emptied queue and waits for the next frame, so this
    // loop's list never changes.
    queue.swap(pointerQueue_);
    for (const PointerInput& input : queue) {
        if (!scene_) break;
        auto target = std::find_if(pressed_.begin(), pressed_.end(),
                                   [&input](const PressTarget& p) { return p.pointerId == input.pointerId; });
        const PointerEvent e{input.pointerId, input.position};
        switch (input.kind) {
        case PointerInput::Kind::Down:
            if (target == pressed_.end()) RouteDown(input);
            break;
        case PointerInput::Kind::Move:
            if (target == pressed_.end()) break;
            // A widget hidden or disabled while pressed hears no more of this press.
            if (UiWidget* w = target->widget.Get()) {
                if (w->IsActiveAndEnabled()) w->PointerDrag(input.position);
            } else if (GameObject* o = target->object.Get())
                SendToObject(*o, [&e](Component& c) { c.OnPointerDrag(e); });
            break;
        case PointerInput::Kind::Up: {
            if (target == pressed_.end()) break;
            // Copied and erased before any handler runs, so the press is over even when its widget
            // is hidden and hears nothing.
            const PressTarget press = *target;
            pressed_.erase(target);
            if (UiWidget* w = press.widget.Get()) {
                if (w->IsActiveAndEnabled())
                    w->PointerUp(input.position, w->ScreenRect().Contains(input.position));
            } else if (GameObject* o = press.object.Get()) {
                SendToObject(*o, [&e](Component& c) { c.OnPointerUp(e); });
            }
            break;
        }
        }
    }
}

} // namespace Platform
