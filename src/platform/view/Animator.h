#pragma once
// Animator: named bool, float (optionally damped) and trigger parameters and, when given a
// controller, the state machine that turns them into poses of the object's child
// transforms.
//
// With a controller the animator evaluates in its late update, after the frame's updates,
// sequences and tweens have set their parameters:
//   1. the current state's clip advances (frame time x `speed` x the state's rate), and the
//      clip events passed over fire, each once;
//   2. the pose is sampled, cross-faded from the pose held at the last transition;
//   3. the first transition whose conditions hold is taken (using up its triggers); the new
//      state starts from the pose of this frame, so nothing jumps;
//   4. the pose is written to the parts' local rotation and position (rest pose + offset);
//   5. root motion: `deltaPosition()` is this frame's displacement, moved onto the object's
//      transform when `applyRootMotion` is set.
// The parts are the transforms below the object named by the clips' tracks, found and
// their rest poses taken at the first evaluation; a name no child carries is skipped.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "platform/view/AnimatorController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class alignas(64) Animator final : public Component {
public:
    // The id of a parameter name (FNV-1a): the same for the same name in every animator, run and
    // platform, and known at compile time for a literal, so a component may take ids once and use
    // them from then on.
    [[nodiscard]] static constexpr int ParameterId(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    void SetBool(const std::string& name, bool value) { SetBool(ParameterId(name), value); }
    void SetBool(int id, bool value);
    [[nodiscard]] bool GetBool(const std::string& name) const { return GetBool(ParameterId(name)); }
    [[nodiscard]] bool GetBool(int id) const;
    void SetFloat(const std::string& name, float value) { SetFloat(ParameterId(name), value); }
    void SetFloat(int id, float value);
    // Moves the value toward `value`, reaching about 63% of the way in `dampTime` seconds.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
        SetFloat(ParameterId(name), value, dampTime, deltaTime);
    }
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const { return GetFloat(ParameterId(name)); }
    float GetFloat(int id) const;
    // A trigger stays set until a transition uses it up, or until reset or consumed.
    void SetTrigger(const std::string& name) { SetTrigger(ParameterId(name)); }
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(ParameterId(name)); }
    void ResetTrigger(int id);
    [[nodiscard]] bool IsTriggerSet(const std::string& name) const { return IsTriggerSet(ParameterId(name)); }
    [[nodiscard]] bool IsTriggerSet(int id) const;
    // Consumes a set trigger: true once per SetTrigger.
    [[nodiscard]] bool ConsumeTrigger(const std::string& name) { return ConsumeTrigger(ParameterId(name)); }
    [[nodiscard]] bool ConsumeTrigger(int id);
    int TriggerCount(const std::string& name) const; // how often it was ever set

    // The state machine. A new controller starts in its first state, with the parts of the
    // previous one put back at rest.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    float speed = 1.0f; // playback rate of every state; 0 holds the pose
    // Moves the object's transform by `deltaPosition()` every frame. Leave it off on an
    // object whose rigid body is simulated (the physics step would undo the move) and hand
    // rootVelocity() to the body instead.
    bool applyRootMotion = false;
    // World displacement of the last evaluation: the current state's root motion speed
    // (cross-faded during a transition) times the frame time. Independent of `speed`.
    glm::vec3 deltaPosition() const { return deltaPosition_; }
    // The same as a velocity in metres per second, for a movement component that steps a body.
    glm::vec3 rootVelocity() const { return rootVelocity_; }

    [[nodiscard]] bool IsInState(const std::string& name) const;
    const std::string& CurrentStateName() const; // empty without a controller
    // Time in the current state over its clip's duration; past 1 it counts the loops made.
    float NormalizedTime() const { return normalizedTime_; }
    [[nodiscard]] bool IsInTransition() const {
        return blendDuration_ > 0.0f && blendElapsed_ < blendDuration_;
    }
    // Jumps to a state from its start, cross-fading over `blendDuration` seconds from the
    // current pose (0: at once). False, with a warning, for a state the controller lacks.
    [[nodiscard]] bool Play(const std::string& stateName, float blendDuration = 0.0f);

    // Called with the event's name each time the current state's clip passes a clip event,
    // for as long as `owner` lives.
    void AddEventListener(const Object& owner, std::function<void(const std::string&)> listener);

    void LateUpdate() override;

private:
    struct Condition {
        AnimatorCondition::Kind kind;
        int parameter;
        float threshold;
    };
    struct Transition {
        int from, to; // from -1: any state
        std::vector<Condition> conditions;
        float exitTime = -1.0f;
        float blendDuration = 0.0f;
        bool canTransitionToSelf = false;
    };
    // Only what writing a pose reads, so that a figure's parts share a few cache lines: the
    // object by its id alone (its slot holds the pointer), and the rest pose.
    struct Part {
        ObjectId object;
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 restPosition{0.0f};
    };
    // The tracks of a state's clip that turn and move a part, -1: none (the part stays at rest).
    struct PartTracks {
        int rotation = -1;
        int position = -1;
    };
    // The ids of the parameters a state reads, taken once from their names.
    struct StateParameters {
        int speed, rootMotion, directionX, directionZ;
    };
    struct Listener {
        ObjectId owner;
        std::function<void(const std::string&)> call;
    };

    void Evaluate(float dt);
    void Bind();
    void Unbind();
    void Enter(int state, float blendDuration);
    // False when a listener jumped to another state or changed the controller.
    [[nodiscard]] bool FireEvents(float from, float to);
    [[nodiscard]] bool TryTransitions();
    [[nodiscard]] bool HoldsLastPose(const AnimatorState& state) const;
    std::span<const Transition> TransitionsFrom(int state) const;
    [[nodiscard]] bool Holds(const Transition& t) const;
    // The state's clip time (wrapped or clamped to 0..1) at a normalized time.
    float ClipTime(int state, float normalizedTime) const;
    void Sample(int state, float clipTime, Pose& out);
    // What pose_ stands for, taken out of the clip samples when it is only named.
    void KeepShownPose(Pose& out);
    void WritePose();
    glm::vec3 RootVelocity(int state) const;

    struct BoolParam {
        int id;
        bool value;
    };
    struct FloatParam {
        int id;
        float value;
    };
    struct TriggerParam {
        int id;
        bool set;
        int count;
    };
    // What every frame's evaluation reads comes first, in as few cache lines as it takes: a
    // battle evaluates a hundred animators a frame, each from a cold start.
    bool bound_ = false;
    // The last frame sampled a final state at its end, with no blend and no transition of its
    // own left: the pose cannot change until the state does (a fallen soldier lying still).
    bool holding_ = false;
    // The current state, or any state when it is not final, has a transition with an exit time.
    bool awaitsExitTime_ = false;
    int current_ = -1;
    float normalizedTime_ = 0.0f;
    float eventTime_ = 0.0f; // normalized time up to which events have fired
    float blendElapsed_ = 0.0f, blendDuration_ = 0.0f;
    // When set, the pose written is the state's own at clip time shownTime_ and pose_ is not
    // filled: outside a transition the samples are written to the parts straight, and copied
    // out only when a transition needs the pose to fade from.
    int shownState_ = -1;
    float shownTime_ = 0.0f;
    std::shared_ptr<const AnimatorController> controller_;
    // Counts changes of any parameter's value. When a frame took no transition, the state and
    // this count are kept: while both stay, a transition without an exit time fails again.
    std::uint64_t parameterChanges_ = 0;
    std::uint64_t quietChanges_ = 0;
    int quietState_ = -1;
    int source_ = -1; // the state left at the last transition, for root motion while fading
    std::vector<Part> parts_;
    std::vector<PartTracks> partTracks_; // by state, then by part: parts_.size() a state
    glm::vec3 deltaPosition_{0.0f}, rootVelocity_{0.0f};
    // The indices into transitions_ of those with an exit time, grouped as transitions_ are:
    // group s + 1 is [timedFrom_[s + 1], timedFrom_[s + 2]) of timed_.
    std::vector<size_t> timed_, timedFrom_;
    std::vector<FloatParam> floats_;
    std::vector<BoolParam> bools_;

    std::vector<TriggerParam> triggers_;
    std::vector<Transition> transitions_;
    // transitions_ from state s (-1: any state) are [transitionsFrom_[s + 1], transitionsFrom_[s + 2]).
    std::vector<size_t> transitionsFrom_;
    std::vector<StateParameters> stateParameters_; // by state
    int entries_ = 0; // counts state entries, so event listeners that jump are noticed
    Pose held_;       // the pose at the last transition, faded out over the blend
    Pose target_;     // the current state's own pose this frame
    Pose pose_;       // what is written, unless shownState_ names it
    std::vector<Listener> listeners_;
};

} // namespace Platform
