/*
 * Runs the game: owns the services and the current scene, advances both by one frame at a time and
 * swaps scenes between frames. Frame drives the scene's phases in a fixed order, with physics in
 * fixed steps fed from an accumulator. LoadScene and LoadSceneAsync leave a request that
 * SwitchSceneIfDue picks up at the end of a frame, and ActivateScene does the swap. The services'
 * callbacks are routed to Trace, so one sink hears them all.
 */
#include "platform/engine/Engine.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace Platform {

Engine::Engine(SaveStore& store, std::uint64_t seed) : store_(store), random_(seed) {
    // The store outlives this engine's use of it, so the owner mark lets the destructor see
    // whether the callback is still its own.
    store_.onSaveOwner = this;
    store_.onSave = [this](const std::string& key, const SaveValue& value) {
        Trace("save " + key + " " + SaveTypeName(value.type) + " " + SaveValueText(value));
    };
    log_.onLine = [this](const std::string& line) { Trace("log " + line); };
    vibration_.onPulse = [this](int ms) { Trace("vibrate " + std::to_string(ms)); };
    sound_.onTrace = [this](const std::string& line) { Trace(line); };
    analytics_.onReport = [this](const std::string& kind, int level) {
        Trace("analytics " + kind + " " + std::to_string(level));
    };
}

Engine::~Engine() {
    // The scenes go while the save callback is still set, so a save made during their destruction
    // is still traced.
    asyncScene_.reset();
    scene_.reset();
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
    // Added before the builder runs, so the builder can rely on physics being there. An index with
    // no builder gives a scene with nothing else in it.
    next->AddSystem<PhysicsSystem>(physicsLayers_);
    auto it = builders_.find(buildIndex);
    if (it != builders_.end()) it->second(*next);
    return next;
}

void Engine::LoadSceneNow(int buildIndex) {
    ActivateScene(Build(buildIndex));
}

void Engine::LoadScene(int buildIndex) {
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
    // Replaces any earlier asynchronous load; a caller still holding the old one never sees it
    // become done.
    asyncLoad_ = std::make_shared<AsyncLoad>();
    asyncLoad_->buildIndex = buildIndex;
    // Building a scene takes no noticeable time here: all that is left is the activation.
    asyncScene_ = Build(buildIndex);
    // Progress stays at 0.9 until the caller allows activation and a frame ends.
    asyncLoad_->progress = 0.9f;
    return asyncLoad_;
}

void Engine::ActivateScene(std::unique_ptr<Scene> next) {
    // Pointer state is cleared before the scene it refers to is destroyed.
    pointer_.Clear();
    scene_.reset();      // the old scene goes first: its objects hear their destruction
    store_.Checkpoint(); // the cover image is closed: nobody waits on this frame
    scene_ = std::move(next);
    // Traced before Awaken, so that lines the new objects cause come after the scene's own line.
    Trace("scene " + std::to_string(scene_->buildIndex()));
    scene_->Awaken();
}

void Engine::SwitchSceneIfDue() {
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared before activation, so a LoadScene call made while the new scene awakens is kept
        // for the end of the next frame. A direct load also drops a waiting asynchronous one.
        pendingLoad_ = -1;
        asyncLoad_.reset();
        asyncScene_.reset();
        ActivateScene(Build(index));
        return;
    }
    if (asyncLoad_ && asyncScene_ && asyncLoad_->allowSceneActivation) {
        asyncLoad_->progress = 1.0f;
        asyncLoad_->isDone = true;
        // Let go before activation, or a new asynchronous load begun during Awaken would be thrown
        // away. The caller's shared pointer still shows the finished state.
        asyncLoad_.reset();
        ActivateScene(std::move(asyncScene_));
    }
}

void Engine::Frame(float dt) {
    if (!scene_ || quit_) return;
    ProfileScope frameTimer(profile ? &profile->total : nullptr);
    if (profile) ++profile->frames;
    scene_->SetProfile(profile);
    ++time_.frameCount;
    time_.time += dt;
    time_.frameDelta = dt;
    time_.deltaTime = dt;
    sound_.SetTime(time_.time);
    {
        ProfileScope timer(profile ? &profile->starts : nullptr);
        scene_->RunStarts();
    }

    fixedAccumulator_ += dt;
    // Time left over carries to the next frame: a dt of 0.05 runs two steps and keeps about 0.01,
    // and the next 0.05 then runs three. The epsilon lets a sum that rounding left just under 0.02
    // still count as a full step.
    while (fixedAccumulator_ + kTimeEpsilon >= Time::kFixedStep) {
        fixedAccumulator_ -= Time::kFixedStep;
        time_.inFixedStep = true;
        time_.deltaTime = Time::kFixedStep;
        scene_->RunFixedStep();
        time_.inFixedStep = false;
        // Later phases must see the frame's own delta again, not the fixed step.
        time_.deltaTime = dt;
        ++fixedSteps_;
        if (profile) ++profile->fixedSteps;
    }

    {
        ProfileScope timer(profile ? &profile->pointer : nullptr);
        RunPointerPhase();
    }
    scene_->RunUpdate();
    {
        ProfileScope timer(profile ? &profile->sequences : nullptr);
        scene_->scheduler().Run();
    }
    {
        ProfileScope timer(profile ? &profile->tweens : nullptr);
        scene_->tweens().Run();
    }
    scene_->RunLateUpdate();
    {
        ProfileScope timer(profile ? &profile->destroy : nullptr);
        scene_->FlushDestroyed();
    }
    // Comes last, so no phase of this frame is still running in the scene that gets destroyed.
    SwitchSceneIfDue();
}

void Engine::Quit() {
    if (quit_) return;
    if (scene_) scene_->RunQuit();
    // From here on Frame returns at once, and a second Quit does nothing.
    quit_ = true;
    Trace("quit");
}

void Engine::Pause(bool paused) {
    if (scene_) scene_->RunPause(paused);
}

UiWidget* Engine::WidgetAt(glm::vec2 point) const {
    return scene_ ? PointerRouter::WidgetAt(*scene_, point) : nullptr;
}

void Engine::RunPointerPhase() {
    pointer_.DropLostPresses();
    pointerBatch_.clear();
    // Input queued while this batch is routed lands in the other vector and waits for the next
    // frame, so the loop never walks a vector that is growing.
    pointerBatch_.swap(pointerQueue_);
    for (const PointerInput& input : pointerBatch_) {
        if (!scene_) break;
        pointer_.Route(*scene_, input);
    }
}

} // namespace Platform
