/*
 * Plays a controller's states on the child objects of its own object. Each frame Evaluate advances
 * the clip time, calls the listeners of events just passed, picks the pose or blends towards it,
 * tries the transitions and writes the parts' local transforms. Poses are offsets from a rest
 * pose, which Bind records on the first Evaluate and Unbind puts back. SetController sorts the
 * transitions into groups by source state, and Enter and TryTransitions rely on those tables. A
 * listener may change the state or the controller in the middle of a frame, so Evaluate checks for
 * that after the events.
 */
#include "platform/view/Animator.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/QuatProduct.h"
#include "platform/scene/SceneHost.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kEntryTime = -1e-4f; // events fire after this: one at time 0 on the first advance
// Normalized times are sums of frame steps: compared with this slack, an exit time or event
// at 1.0 is reached on the frame that lands on it.
constexpr float kTimeSlack = 1e-5f;
constexpr int kMaxEventCycles = 100; // a looping clip passed many times in one frame

// A linear search; nullptr when the parameter has not been set yet.
template <class P> P* FindParam(std::vector<P>& params, int id) {
    for (P& p : params)
        if (p.id == id) return &p;
    return nullptr;
}
template <class P> const P* FindParam(const std::vector<P>& params, int id) {
    for (const P& p : params)
        if (p.id == id) return &p;
    return nullptr;
}

// What a state's tracks give a part: its offset from the rest pose (a track of -1: none, the
// part stays at rest on that channel).
PartPose OffsetOf(int rotationTrack, int positionTrack, std::span<const ClipSamples::Track> values) {
    // Both channels are filled in, so a part a state does not drive gets a zero offset and returns
    // to rest in that state.
    PartPose pose;
    pose.rotation = rotationTrack >= 0 ? values[static_cast<size_t>(rotationTrack)].rotation
                                       : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    pose.position = positionTrack >= 0 ? values[static_cast<size_t>(positionTrack)].value : glm::vec3(0.0f);
    return pose;
}

// A part's object while it lives.
GameObject* Live(ObjectId id) {
    // Parts are kept by id rather than by pointer, so one destroyed during play is found missing
    // instead of being read. The cast relies on Bind storing only ids of GameObjects.
    return static_cast<GameObject*>(ObjectSlots::Find(id));
}

// Starts and ends a blend with no jump in speed: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays
// 0.5.
float Smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

// The change counter moves only when the value does. TryTransitions compares it to skip conditions
// that cannot have changed, so a new way of writing parameters must raise it too.
void Animator::SetBool(int id, bool value) {
    if (BoolParam* p = FindParam(bools_, id)) {
        if (p->value == value) return;
        p->value = value;
    } else {
        bools_.push_back({id, value});
    }
    ++parameterChanges_;
}

// A parameter never set reads as false, so a False condition on it holds.
bool Animator::GetBool(int id) const {
    const BoolParam* p = FindParam(bools_, id);
    return p && p->value;
}

void Animator::SetFloat(int id, float value) {
    if (FloatParam* p = FindParam(floats_, id)) {
        // Stored even when equal (a zero may change its sign); only a value that compares
        // differently can change what a condition finds.
        const bool same = p->value == value;
        p->value = value;
        if (same) return;
    } else {
        floats_.push_back({id, value});
    }
    ++parameterChanges_;
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (dampTime <= 0.0f) {
        SetFloat(id, value);
        return;
    }
    const float current = GetFloat(id);
    // The share of the gap closed depends on the time passed, not on the number of frames: a step
    // as long as `dampTime` closes about 63 % of it, and two half steps close the same.
    const float k = 1.0f - std::exp(-deltaTime / dampTime);
    SetFloat(id, current + (value - current) * k);
}

float Animator::GetFloat(int id) const {
    const FloatParam* p = FindParam(floats_, id);
    return p ? p->value : 0.0f;
}

// The count goes up even if the trigger is still set, and neither ResetTrigger nor ConsumeTrigger
// lowers it.
void Animator::SetTrigger(int id) {
    if (TriggerParam* p = FindParam(triggers_, id)) {
        p->set = true;
        ++p->count;
    } else {
        triggers_.push_back({id, true, 1});
    }
    ++parameterChanges_;
}

void Animator::ResetTrigger(int id) {
    if (TriggerParam* p = FindParam(triggers_, id); p && p->set) {
        p->set = false;
        ++parameterChanges_;
    }
}

bool Animator::IsTriggerSet(int id) const {
    const TriggerParam* p = FindParam(triggers_, id);
    return p && p->set;
}

bool Animator::ConsumeTrigger(int id) {
    TriggerParam* p = FindParam(triggers_, id);
    if (!p || !p->set) return false;
    p->set = false;
    ++parameterChanges_;
    return true;
}

int Animator::TriggerCount(const std::string& name) const {
    const TriggerParam* p = FindParam(triggers_, ParameterId(name));
    return p ? p->count : 0;
}

// Replaces the controller and starts its first state, or leaves the animator without a state for
// null. Parameters and listeners are kept across the change.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Comes first, while the parts are still known, so that they go back to rest and the next Bind
    // records the true rest pose.
    Unbind();
    controller_ = std::move(controller);
    transitions_.clear();
    transitionsFrom_.clear();
    timed_.clear();
    timedFrom_.clear();
    stateParameters_.clear();
    current_ = source_ = -1;
    normalizedTime_ = 0.0f;
    blendElapsed_ = blendDuration_ = 0.0f;
    holding_ = false;
    quietState_ = -1;
    pose_.clear();
    shownState_ = -1;
    held_.clear();
    deltaPosition_ = rootVelocity_ = glm::vec3(0.0f);
    if (!controller_) return;

    for (const AnimatorState& state : controller_->states)
        stateParameters_.push_back({ParameterId(state.speedParameter), ParameterId(state.rootMotionParameter),
                                    ParameterId(state.rootMotionDirectionX),
                                    ParameterId(state.rootMotionDirectionZ)});
    for (const std::string& problem : controller_->Problems())
        engine().Warn("animator on \"" + gameObject().name + "\": " + problem);
    // Room for every parameter the conditions and the states name, so that setting them in play
    // allocates nothing.
    size_t bools = 0, floats = 0, triggers = 0;
    // Counts mentions, not different names: a parameter used by two conditions counts twice, which
    // only reserves more than needed.
    for (const AnimatorState& state : controller_->states)
        for (const std::string* name : {&state.speedParameter, &state.rootMotionParameter,
                                        &state.rootMotionDirectionX, &state.rootMotionDirectionZ})
            floats += name->empty() ? 0 : 1;
    for (const AnimatorTransition& t : controller_->transitions)
        for (const AnimatorCondition& c : t.conditions)
            switch (c.kind) {
            case AnimatorCondition::Kind::Trigger:
                ++triggers;
                break;
            case AnimatorCondition::Kind::Greater:
            case AnimatorCondition::Kind::Less:
                ++floats;
                break;
            default:
                ++bools;
            }
    bools_.reserve(bools);
    floats_.reserve(floats);
    triggers_.reserve(triggers);
    for (const AnimatorTransition& t : controller_->transitions) {
        Transition resolved;
        // -1 stands for a transition from any state.
        resolved.from = t.from.empty() ? -1 : controller_->StateIndex(t.from);
        resolved.to = controller_->StateIndex(t.to);
        // A transition that names an unknown state is left out, so the indices kept here are
        // valid.
        if (resolved.to < 0 || (!t.from.empty() && resolved.from < 0)) continue;
        for (const AnimatorCondition& c : t.conditions)
            resolved.conditions.push_back({c.kind, ParameterId(c.parameter), c.threshold});
        resolved.exitTime = t.exitTime;
        resolved.blendDuration = t.blendDuration;
        resolved.canTransitionToSelf = t.canTransitionToSelf;
        transitions_.push_back(std::move(resolved));
    }
    // Grouped by the state they leave, those from any state first, each group in its order.
    std::stable_sort(transitions_.begin(), transitions_.end(),
                     [](const Transition& a, const Transition& b) { return a.from < b.from; });
    // Group g = from + 1 runs from entry g up to entry g + 1. Counting at from + 2 makes the
    // running sum leave each group's start in its place: with two states and transitions from any,
    // 0 and 0, the counts 0, 1, 2, 0 become 0, 1, 3, 3.
    transitionsFrom_.assign(controller_->states.size() + 2, 0);
    for (const Transition& t : transitions_)
        ++transitionsFrom_[static_cast<size_t>(t.from) + 2];
    for (size_t i = 1; i < transitionsFrom_.size(); ++i)
        transitionsFrom_[i] += transitionsFrom_[i - 1];
    // The same grouping for transitions with an exit time, kept as indices into `transitions_`. If
    // only the last of the three above has one, `timed_` is {2} and `timedFrom_` becomes 0, 0, 1,
    // 1.
    for (size_t group = 0; group + 1 < transitionsFrom_.size(); ++group) {
        timedFrom_.push_back(timed_.size());
        for (size_t i = transitionsFrom_[group]; i < transitionsFrom_[group + 1]; ++i)
            if (transitions_[i].exitTime >= 0.0f) timed_.push_back(i);
    }
    timedFrom_.push_back(timed_.size());
    // Enter reads `timedFrom_`, so the tables must be complete by now.
    if (!controller_->states.empty()) Enter(0, 0.0f);
}

bool Animator::IsInState(const std::string& name) const {
    return current_ >= 0 && controller_->states[static_cast<size_t>(current_)].name == name;
}

const std::string& Animator::CurrentStateName() const {
    // Gives the returned reference something lasting to point to when there is no state.
    static const std::string kNone;
    return current_ >= 0 ? controller_->states[static_cast<size_t>(current_)].name : kNone;
}

// Enters the state without looking at transitions or conditions, even from a final state. Naming
// the current state restarts it.
bool Animator::Play(const std::string& stateName, float blendDuration) {
    const int index = controller_ ? controller_->StateIndex(stateName) : -1;
    if (index < 0) {
        engine().Warn("animator on \"" + gameObject().name + "\": no state \"" + stateName + "\"");
        return false;
    }
    Enter(index, blendDuration);
    return true;
}

// The listener is called as long as its owner lives, and FireEvents drops it afterwards.
void Animator::AddEventListener(const Object& owner, std::function<void(const std::string&)> listener) {
    listeners_.push_back({owner.id(), std::move(listener)});
}

void Animator::LateUpdate() {
    Evaluate(time().deltaTime);
}

// Finds the objects the clips move and records their rest pose as they stand now. An object used
// by several states becomes one part, so every state's pose has the same layout.
void Animator::Bind() {
    parts_.clear();
    partTracks_.clear();
    std::vector<std::vector<int>> trackParts; // by state, by track: the part, -1 when none
    for (const AnimatorState& state : controller_->states) {
        std::vector<int>& bindings = trackParts.emplace_back();
        for (const ClipTrack& track : state.clip.tracks) {
            GameObject* child = gameObject().FindChild(track.part);
            int index = -1;
            for (size_t i = 0; child && i < parts_.size(); ++i)
                if (parts_[i].object == child->id()) index = static_cast<int>(i);
            if (child && index < 0) {
                index = static_cast<int>(parts_.size());
                Part& part = parts_.emplace_back();
                part.object = child->id();
                part.restPosition = child->transform.localPosition();
                part.restRotation = child->transform.localRotation();
            }
            // A track whose part was not found gets -1 and is skipped below.
            bindings.push_back(index);
        }
    }
    // One flat table with a row per state: with 3 parts, part 1 of state 2 is at 2 * 3 + 1 = 7.
    partTracks_.assign(trackParts.size() * parts_.size(), PartTracks{});
    for (size_t state = 0; state < trackParts.size(); ++state) {
        PartTracks* drives = partTracks_.data() + state * parts_.size();
        const std::vector<ClipTrack>& tracks = controller_->states[state].clip.tracks;
        for (size_t i = 0; i < tracks.size(); ++i) {
            if (trackParts[state][i] < 0) continue;
            PartTracks& drive = drives[static_cast<size_t>(trackParts[state][i])];
            // A later track of the same channel wins, as it was written last.
            (tracks[i].channel == ClipChannel::Position ? drive.position : drive.rotation) =
                static_cast<int>(i);
        }
    }
    // The shared samples take their room now, not when a fight first plays a state.
    for (size_t state = 0; state < controller_->states.size(); ++state)
        controller_->samples().Prepare(state, controller_->states[state].clip);
    pose_.assign(parts_.size(), PartPose{});
    shownState_ = -1;
    held_.assign(parts_.size(), PartPose{});
    target_.assign(parts_.size(), PartPose{});
    holding_ = false; // the pose just reset must be sampled
    bound_ = true;
}

// Puts the living parts back at rest. Without this a later Bind would take an animated pose for
// the rest pose, and offsets would pile up on it.
void Animator::Unbind() {
    for (const Part& part : parts_) {
        if (GameObject* object = Live(part.object)) {
            object->transform.SetLocalPosition(part.restPosition);
            object->transform.SetLocalRotation(part.restRotation);
        }
    }
    parts_.clear();
    partTracks_.clear();
    bound_ = false;
}

// Starts a state from time 0, blending from what is on screen. The index must be valid and the
// transition tables built.
void Animator::Enter(int state, float blendDuration) {
    source_ = current_;
    current_ = state;
    // Tells FireEvents that a state was entered, even when it is the same one again.
    ++entries_;
    normalizedTime_ = 0.0f;
    eventTime_ = kEntryTime;
    // Keeps the pose as shown, which may itself be halfway through a blend, so an interrupted
    // blend goes on without a jump.
    KeepShownPose(held_);
    blendElapsed_ = 0.0f;
    blendDuration_ = std::max(0.0f, blendDuration);
    holding_ = false;
    // Group 0 holds the transitions from any state, so state 2 has group 3. A final state ignores
    // group 0.
    const size_t own = static_cast<size_t>(state + 1);
    const bool fromAny =
        !controller_->states[static_cast<size_t>(state)].isFinal && timedFrom_[1] > timedFrom_[0];
    awaitsExitTime_ = fromAny || timedFrom_[own + 1] > timedFrom_[own];
}

// Advances by `dt` seconds. The order matters: events go first because a listener may change the
// state, and transitions go after the pose is chosen, so the frame that takes one still shows the
// old state and the blend begins on the next.
void Animator::Evaluate(float dt) {
    const std::shared_ptr<const AnimatorController> keep = controller_; // a listener may replace it
    if (!keep || current_ < 0) return;
    if (!bound_) Bind();

    const AnimatorState& state = keep->states[static_cast<size_t>(current_)];
    // Negative speeds count as 0, so clips stop but do not run backwards.
    float rate = std::max(0.0f, speed * state.speed);
    if (!state.speedParameter.empty())
        rate *= std::max(0.0f, GetFloat(stateParameters_[static_cast<size_t>(current_)].speed));
    // Time is counted in clip lengths: 0.02 s at rate 1 in a clip of 0.5 s adds 0.04. The lower
    // bound keeps an empty clip from dividing by zero.
    normalizedTime_ += dt * rate / std::max(state.clip.duration, 1e-4f);
    // A listener that replaced the controller ends this frame, since the parts may be unbound. One
    // that only changed the state does not: the rest of the frame goes on with the new state.
    if (!FireEvents(eventTime_, normalizedTime_) && (controller_ != keep || current_ < 0)) return;
    // The blend follows the animator's speed but not the state's, so a slow state does not stretch
    // it.
    if (blendDuration_ > 0.0f) blendElapsed_ += dt * std::max(0.0f, speed);

    glm::vec3 velocity = RootVelocity(current_);
    if (!holding_) {
        if (IsInTransition()) {
            Sample(current_, ClipTime(current_, normalizedTime_), target_);
            const float w = Smoothstep(blendElapsed_ / blendDuration_);
            BlendPoses(held_, target_, w, pose_);
            shownState_ = -1;
            if (source_ >= 0) velocity = glm::mix(RootVelocity(source_), velocity, w);
        } else {
            // Outside a blend only the state and time are noted, and WritePose reads the samples
            // directly without filling `pose_`.
            shownState_ = current_;
            shownTime_ = ClipTime(current_, normalizedTime_);
        }
        // Once the last pose is held, later frames skip sampling and transitions until Enter or
        // Bind clears the flag.
        if (!TryTransitions()) holding_ = HoldsLastPose(keep->states[static_cast<size_t>(current_)]);
    }
    rootVelocity_ = velocity;
    // Worked out even when `applyRootMotion` is off; the flag only decides whether the object is
    // moved by it.
    deltaPosition_ = velocity * dt;
    WritePose();
    if (applyRootMotion) transform().SetPosition(transform().position() + deltaPosition_);
}

// Calls the listeners for events after `from` and up to `to`, in order of time. Returns false as
// soon as a listener enters a state or replaces the controller; the remaining events belonged to
// the old state and are dropped.
bool Animator::FireEvents(float from, float to) {
    const ProceduralClip& clip = controller_->states[static_cast<size_t>(current_)].clip;
    // Stored before any listener runs: one that enters a state resets this time, and a later write
    // would undo that.
    eventTime_ = to;
    if (clip.events.empty() || to <= from) return true;
    // Both ends shift by the same slack, so consecutive windows still meet and an event falls into
    // just one of them.
    from += kTimeSlack;
    to += kTimeSlack;
    int first = 0, last = 0;
    if (clip.loop) {
        // A loop's time keeps growing, so each pass adds its number to the event's time. From 0.9
        // to 2.3, an event at 0.1 is due at 1.1 and 2.1, and one at 0.5 only at 1.5.
        first = static_cast<int>(std::floor(from));
        last = static_cast<int>(std::floor(to));
        first = std::max(first, last - kMaxEventCycles);
    }
    struct Due {
        float time;
        std::string name;
    };
    std::vector<Due> due;
    for (int cycle = first; cycle <= last; ++cycle)
        for (const ClipEvent& e : clip.events)
            if (const float t = static_cast<float>(cycle) + e.time; t > from && t <= to)
                due.push_back({t, e.name});
    // Stable, so events at the same moment keep the order in which they were gathered.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });

    const int entry = entries_;
    const AnimatorController* controller = controller_.get();
    for (const Due& d : due) {
        // Listeners added during the calls are first heard on the next event.
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!ObjectSlots::Alive(listeners_[i].owner)) continue;
            auto call = listeners_[i].call; // the list may grow meanwhile
            call(d.name);
        }
        // Erased only after the loop, which goes by index.
        std::erase_if(listeners_, [](const Listener& l) { return !ObjectSlots::Alive(l.owner); });
        if (entries_ != entry || controller_.get() != controller) return false;
    }
    return true;
}

// Whether the exit time is reached and every condition is met. It changes nothing; triggers are
// consumed only once the transition is taken, so one that fails on another condition leaves them
// set.
bool Animator::Holds(const Transition& t) const {
    // A negative exit time means none. The time is not wrapped, so 1.5 on a looping clip is
    // halfway through its second pass.
    if (t.exitTime >= 0.0f && normalizedTime_ + kTimeSlack < t.exitTime) return false;
    for (const Condition& c : t.conditions) {
        switch (c.kind) {
        case AnimatorCondition::Kind::True:
            if (!GetBool(c.parameter)) return false;
            break;
        case AnimatorCondition::Kind::False:
            if (GetBool(c.parameter)) return false;
            break;
        case AnimatorCondition::Kind::Greater:
            // Written as a negated comparison so that a NaN fails the condition, here and for
            // Less.
            if (!(GetFloat(c.parameter) > c.threshold)) return false;
            break;
        case AnimatorCondition::Kind::Less:
            if (!(GetFloat(c.parameter) < c.threshold)) return false;
            break;
        case AnimatorCondition::Kind::Trigger:
            if (!IsTriggerSet(c.parameter)) return false;
            break;
        }
    }
    return true;
}

std::span<const Animator::Transition> Animator::TransitionsFrom(int state) const {
    const size_t group = static_cast<size_t>(state + 1);
    return std::span(transitions_)
        .subspan(transitionsFrom_[group], transitionsFrom_[group + 1] - transitionsFrom_[group]);
}

// True when nothing but Enter can change the pose any more: the state is final, its clip has run
// out, no blend is under way and it has no transitions of its own. Those from any state do not
// count, as TryTransitions skips them for final states.
bool Animator::HoldsLastPose(const AnimatorState& state) const {
    if (!state.isFinal || state.clip.loop || normalizedTime_ < 1.0f || IsInTransition()) return false;
    return TransitionsFrom(current_).empty();
}

// Takes at most one transition per call. Those from any state come before the current state's own,
// and within each group the controller's order decides.
bool Animator::TryTransitions() {
    const bool finalState = controller_->states[static_cast<size_t>(current_)].isFinal;
    auto take = [this](const Transition& t, bool fromAny) {
        // Without this check a transition from any state whose condition stays true would restart
        // its own target again and again. The state's own transitions are not limited by it.
        if (fromAny && t.to == current_ && !t.canTransitionToSelf) return false;
        if (!Holds(t)) return false;
        for (const Condition& c : t.conditions)
            if (c.kind == AnimatorCondition::Kind::Trigger) (void)ConsumeTrigger(c.parameter);
        Enter(t.to, t.blendDuration);
        return true;
    };
    // With the state and the parameters as they were when nothing was taken, only a
    // transition waiting for its exit time can hold now.
    const bool unchanged = quietState_ == current_ && quietChanges_ == parameterChanges_;
    if (unchanged && !awaitsExitTime_) return false;
    for (const bool fromAny : {true, false}) {
        if (fromAny && finalState) continue;
        const int from = fromAny ? -1 : current_;
        // Only the indices with an exit time are visited, in the same order as in the full pass,
        // so priority stays the same.
        if (unchanged) {
            const size_t group = static_cast<size_t>(from + 1);
            for (size_t k = timedFrom_[group]; k < timedFrom_[group + 1]; ++k)
                if (take(transitions_[timed_[k]], fromAny)) return true;
        } else {
            for (const Transition& t : TransitionsFrom(from))
                if (take(t, fromAny)) return true;
        }
    }
    // Reached only when nothing was taken. The next call compares with these and can skip the
    // conditions.
    quietState_ = current_;
    quietChanges_ = parameterChanges_;
    return false;
}

// A loop wraps, so 2.25 gives 0.25 and exactly 1.0 gives 0; other clips stay on their last pose
// after 1.
float Animator::ClipTime(int state, float normalizedTime) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    return s.clip.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
}

void Animator::Sample(int state, float clipTime, Pose& out) {
    const ProceduralClip& clip = controller_->states[static_cast<size_t>(state)].clip;
    const std::span<const ClipSamples::Track> values =
        controller_->samples().At(static_cast<size_t>(state), clip, clipTime);
    const size_t parts = parts_.size();
    // The state's row in the table that Bind built, so the parts must be bound.
    const PartTracks* drives = partTracks_.data() + static_cast<size_t>(state) * parts;
    out.resize(parts);
    for (size_t p = 0; p < parts; ++p)
        out[p] = OffsetOf(drives[p].rotation, drives[p].position, values);
}

// Outside a blend `pose_` is out of date, so the pose is sampled again from the state and time
// last shown.
void Animator::KeepShownPose(Pose& out) {
    if (shownState_ >= 0)
        Sample(shownState_, shownTime_, out);
    else
        out = pose_;
}

void Animator::WritePose() {
    // The local values are worked out again for a part whose offset stays: that is cheaper than
    // keeping the last ones to compare, which would be more memory to read per part. The setters
    // compare with what the transform holds (something else may have moved the part meanwhile).
    auto write = [](const Part& part, const PartPose& offset) {
        GameObject* object = Live(part.object);
        if (!object) return;
        Transform& t = object->transform;
        // The offset turns the part within its rest rotation, while the position offset is added
        // along the parent's axes.
        t.SetLocalRotation(QuatProduct(part.restRotation, offset.rotation));
        t.SetLocalPosition(part.restPosition + offset.position);
    };
    const size_t parts = parts_.size();
    // No single state is shown, as during a blend, so the mixed offsets in `pose_` are written.
    if (shownState_ < 0) {
        for (size_t i = 0; i < std::min(parts, pose_.size()); ++i)
            write(parts_[i], pose_[i]);
        return;
    }
    const ProceduralClip& clip = controller_->states[static_cast<size_t>(shownState_)].clip;
    const std::span<const ClipSamples::Track> values =
        controller_->samples().At(static_cast<size_t>(shownState_), clip, shownTime_);
    const PartTracks* drives = partTracks_.data() + static_cast<size_t>(shownState_) * parts;
    for (size_t i = 0; i < parts; ++i)
        write(parts_[i], OffsetOf(drives[i].rotation, drives[i].position, values));
}

glm::vec3 Animator::RootVelocity(int state) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    if (s.rootMotionParameter.empty() || s.rootMotionScale == 0.0f) return glm::vec3(0.0f);
    const StateParameters& ids = stateParameters_[static_cast<size_t>(state)];
    const float metresPerSecond = GetFloat(ids.rootMotion) * s.rootMotionScale;
    // Forward, unless the state names direction parameters.
    glm::vec3 local(0.0f, 0.0f, 1.0f);
    if (!s.rootMotionDirectionX.empty() || !s.rootMotionDirectionZ.empty()) {
        local = {GetFloat(ids.directionX), 0.0f, GetFloat(ids.directionZ)};
        const float length = glm::length(local);
        // No direction means no motion; it also avoids dividing by a length near zero.
        if (length < 1e-6f) return glm::vec3(0.0f);
        // Only the direction counts, not its length: (3, 4) becomes (0.6, 0.8), and the speed
        // stays with the root motion parameter.
        local /= length;
    }
    return transform().rotation() * local * metresPerSecond;
}

} // namespace Platform
