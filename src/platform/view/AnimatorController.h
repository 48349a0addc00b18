#pragma once
// The state machine of an animator: states that each play a procedural clip, and the
// transitions between them. Plain data, built once per template and shared by every
// animator of that template (hold it in a shared_ptr).
//
// Transitions are tried every frame in declared order, those from any state before those
// from the current state; the first whose conditions all hold is taken (at most one a
// frame), and the triggers among its conditions are used up.

#include "platform/view/ClipSamples.h"
#include "platform/view/ProceduralClip.h"

#include <string>
#include <vector>

namespace Platform {

struct AnimatorCondition {
    enum class Kind { True, False, Greater, Less, Trigger };
    Kind kind = Kind::True;
    std::string parameter;
    float threshold = 0.0f; // for Greater and Less
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold
    // Normalized time of the current state from which the transition may be taken; below 0
    // it may be taken at any time. A transition with no condition waits for this alone.
    float exitTime = -1.0f;
    float blendDuration = 0.1f; // seconds of cross-fade from the pose at the moment of leaving
    // A transition from any state skips the state it leads to unless this is set.
    bool canTransitionToSelf = false;

    AnimatorTransition& WhenTrue(std::string bool_) { return Add(AnimatorCondition::Kind::True, bool_); }
    AnimatorTransition& WhenFalse(std::string bool_) { return Add(AnimatorCondition::Kind::False, bool_); }
    AnimatorTransition& WhenGreater(std::string f, float v) {
        return Add(AnimatorCondition::Kind::Greater, f, v);
    }
    AnimatorTransition& WhenLess(std::string f, float v) { return Add(AnimatorCondition::Kind::Less, f, v); }
    AnimatorTransition& OnTrigger(std::string trigger) {
        return Add(AnimatorCondition::Kind::Trigger, trigger);
    }
    AnimatorTransition& ExitTime(float normalized) {
        exitTime = normalized;
        return *this;
    }
    AnimatorTransition& Blend(float seconds) {
        blendDuration = seconds;
        return *this;
    }
    AnimatorTransition& ToSelf(bool allowed = true) {
        canTransitionToSelf = allowed;
        return *this;
    }

private:
    AnimatorTransition& Add(AnimatorCondition::Kind kind, std::string parameter, float threshold = 0.0f) {
        conditions.push_back({kind, std::move(parameter), threshold});
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    ProceduralClip clip;
    float speed = 1.0f; // playback rate of the clip
    // Optional float parameter that multiplies the playback rate (a run cycle that quickens
    // with the speed parameter). Empty: none.
    std::string speedParameter;
    // Root motion of a locomotion state: the float parameter `rootMotionParameter` times
    // `rootMotionScale` is the speed, in metres per second, along the object's forward axis.
    // With direction parameters set, the object's local (x, z) direction is taken from
    // those two floats instead (no motion while both are 0).
    std::string rootMotionParameter;
    float rootMotionScale = 0.0f;
    std::string rootMotionDirectionX, rootMotionDirectionZ;
    // Only the state's own transitions leave it, none from any state: a pose that must hold
    // (lying fallen) whatever triggers come later.
    bool isFinal = false;

    AnimatorState& Speed(float rate) {
        speed = rate;
        return *this;
    }
    AnimatorState& SpeedFrom(std::string parameter) {
        speedParameter = std::move(parameter);
        return *this;
    }
    AnimatorState& RootMotion(std::string parameter, float metresPerSecond) {
        rootMotionParameter = std::move(parameter);
        rootMotionScale = metresPerSecond;
        return *this;
    }
    AnimatorState& Final() {
        isFinal = true;
        return *this;
    }
    AnimatorState& RootMotionDirection(std::string x, std::string z) {
        rootMotionDirectionX = std::move(x);
        rootMotionDirectionZ = std::move(z);
        return *this;
    }
};

struct AnimatorController {
    std::vector<AnimatorState> states; // the first is where an animator starts
    std::vector<AnimatorTransition> transitions;

    AnimatorState& AddState(std::string name, ProceduralClip clip) {
        AnimatorState& s = states.emplace_back();
        s.name = std::move(name);
        s.clip = std::move(clip);
        return s;
    }
    // `from` empty: from any state.
    AnimatorTransition& AddTransition(std::string from, std::string to) {
        AnimatorTransition& t = transitions.emplace_back();
        t.from = std::move(from);
        t.to = std::move(to);
        return t;
    }
    int StateIndex(const std::string& name) const; // -1 when there is none
    // One line for each transition that names a state that does not exist.
    std::vector<std::string> Problems() const;

    // The clips' tracks sampled at the times the animators playing them asked for, by state:
    // a state's clip must not change once it has been played.
    ClipSamples& samples() const { return samples_; }

private:
    mutable ClipSamples samples_;
};

} // namespace Platform
