/*
 * Runs timed changes of objects' transforms. A factory such as Move records where the target
 * stands and where it is to go. Run then turns the shared clock into each tween's fraction of its
 * duration, and Apply writes the value for that fraction to the transform. The manager owns the
 * tweens in one list and keeps raw pointers to them by target in an index. Killing only marks a
 * tween dead, so callbacks can kill and create tweens while Run walks the list; the dead are
 * unlisted and freed at its end.
 */
#include "platform/scene/Tween.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/easing.hpp>

namespace Platform {

// OutQuad at 0.5 gives 0.75. OutBack rises above 1 before it settles, so values mixed with it pass
// their end and come back.
float Eased(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return glm::quadraticEaseOut(t);
    case Ease::InOutQuad:
        return glm::quadraticEaseInOut(t);
    case Ease::OutBack:
        return glm::backEaseOut(t);
    }
    return t;
}

// A negative duration becomes 0, and Run completes such a tween on its first visit.
Tween::Tween(Kind kind, GameObject& target, double start, float duration)
    : kind_(kind), target_(target), start_(start), duration_(std::max(0.0f, duration)) {}

// Does nothing once the target is gone. The old goal is dropped: the value recorded at creation
// becomes the end.
Tween& Tween::From(const glm::vec3& value) {
    if (GameObject* t = target_.Get()) {
        if (kind_ == Kind::Rotation) {
            toRot_ = t->transform.rotation();
            fromRot_ = EulerToQuat(value);
        } else {
            to_ = from_;
            from_ = value;
        }
        // Shows the start value at once; otherwise the object would stand at its end value until
        // the next Run.
        Apply(0.0f);
    }
    return *this;
}

Tween& Tween::From(float value) {
    if (kind_ == Kind::PositionAxis) {
        // After the swap `to_` holds the position at creation. MoveAxis on y from 2 to 5, followed
        // by From(9), therefore runs from 9 to 2.
        std::swap(from_, to_);
        from_[axis_] = value;
        to_[axis_] = to_[axis_];
        if (target_) Apply(0.0f);
        return *this;
    }
    return From(glm::vec3(value));
}

void Tween::Apply(float t) {
    GameObject* object = target_.Get();
    if (!object) return;
    Transform& tr = object->transform;
    switch (kind_) {
    case Kind::Position:
        tr.SetPosition(glm::mix(from_, to_, t));
        break;
    case Kind::PositionAxis: {
        // Takes the present position and replaces one axis, so tweens of other axes on the same
        // object can run side by side.
        glm::vec3 p = tr.position();
        p[axis_] = glm::mix(from_[axis_], to_[axis_], t);
        tr.SetPosition(p);
        break;
    }
    case Kind::LocalPosition:
        tr.SetLocalPosition(glm::mix(from_, to_, t));
        break;
    case Kind::Rotation:
        tr.SetRotation(glm::slerp(fromRot_, toRot_, t));
        break;
    case Kind::Scale:
        tr.SetLocalScale(glm::mix(from_, to_, t));
        break;
    case Kind::PunchScale: {
        // The end is written as the exact starting scale, with no rounding left over from the
        // sine.
        if (t >= 1.0f) {
            tr.SetLocalScale(from_);
            break;
        }
        // A damped swing: `vibrato` half-waves whose size falls off to zero.
        const float decay = std::pow(1.0f - t, 1.0f + (1.0f - std::min(elasticity_, 1.0f)) * 2.0f);
        // With vibrato 10 and elasticity 1, t = 0.05 gives sin(pi / 2) = 1 and a decay of 0.95, so
        // the scale is off by 0.95 of the punch. Elasticity 0.5 squares the decay, 0 cubes it.
        const float wave = std::sin(t * glm::pi<float>() * static_cast<float>(std::max(1, vibrato_)));
        tr.SetLocalScale(from_ + to_ * (wave * decay));
        break;
    }
    }
}

// The index takes room as if each new tween had a target of its own, the most entries it can need.
void TweenManager::KeepRoomFor(size_t more) {
    tweens_.reserve(tweens_.size() + more);
    byTarget_.reserve(byTarget_.size() + more);
    BlockPool::Reserve(sizeof(Tween), more);
}

Tween& TweenManager::Add(Tween::Kind kind, GameObject& target, float duration) {
    // Plain `new`, because the constructor is private and std::make_unique could not reach it.
    // Growth of the list moves the pointers alone, so the returned reference holds until Run frees
    // the tween.
    tweens_.push_back(std::unique_ptr<Tween>(new Tween(kind, target, now_, duration)));
    Tween& tween = *tweens_.back();
    tween.listedUnder_ = &target;
    byTarget_[&target].push_back(&tween);
    return tween;
}

// Must run before a tween is freed, or the index would keep a dangling pointer. The target serves
// only as a key here and is not read, since it may be gone already.
void TweenManager::Unlist(Tween& tween) {
    if (!tween.listedUnder_) return;
    auto it = byTarget_.find(tween.listedUnder_);
    tween.listedUnder_ = nullptr;
    if (it == byTarget_.end()) return;
    TargetTweens& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), &tween); at != list.end()) {
        *at = list.back();
        // The last entry has filled the gap; the order within a target's list carries no meaning.
        list.pop_back();
    }
    if (list.empty()) byTarget_.erase(it);
}

Tween& TweenManager::Move(GameObject& target, const glm::vec3& world, float duration) {
    Tween& t = Add(Tween::Kind::Position, target, duration);
    t.from_ = target.transform.position();
    t.to_ = world;
    return t;
}

Tween& TweenManager::MoveAxis(GameObject& target, int axis, float value, float duration) {
    Tween& t = Add(Tween::Kind::PositionAxis, target, duration);
    // An axis outside 0..2 is moved to the nearest valid one, since it indexes the vectors.
    t.axis_ = std::clamp(axis, 0, 2);
    t.from_ = target.transform.position();
    t.to_ = t.from_;
    t.to_[t.axis_] = value;
    return t;
}

Tween& TweenManager::LocalMove(GameObject& target, const glm::vec3& local, float duration) {
    Tween& t = Add(Tween::Kind::LocalPosition, target, duration);
    t.from_ = target.transform.localPosition();
    t.to_ = local;
    return t;
}

Tween& TweenManager::Rotate(GameObject& target, const glm::vec3& eulerDegrees, float duration) {
    Tween& t = Add(Tween::Kind::Rotation, target, duration);
    t.fromRot_ = target.transform.rotation();
    t.toRot_ = EulerToQuat(eulerDegrees);
    // The shortest way: slerp between quaternions of the same hemisphere.
    if (glm::dot(t.fromRot_, t.toRot_) < 0.0f) t.toRot_ = -t.toRot_;
    return t;
}

Tween& TweenManager::Scale(GameObject& target, float uniform, float duration) {
    return Scale(target, glm::vec3(uniform), duration);
}

Tween& TweenManager::Scale(GameObject& target, const glm::vec3& scale, float duration) {
    Tween& t = Add(Tween::Kind::Scale, target, duration);
    t.from_ = target.transform.localScale();
    t.to_ = scale;
    return t;
}

Tween& TweenManager::PunchScale(GameObject& target, const glm::vec3& punch, float duration, int vibrato,
                                float elasticity) {
    Tween& t = Add(Tween::Kind::PunchScale, target, duration);
    t.from_ = target.transform.localScale();
    // For a punch this is the size of the swing added to the scale, not a scale to arrive at.
    t.to_ = punch;
    t.vibrato_ = vibrato;
    t.elasticity_ = elasticity;
    t.ease_ = Ease::Linear;
    return t;
}

void TweenManager::Kill(const GameObject& target) {
    auto it = byTarget_.find(&target);
    if (it == byTarget_.end()) return;
    for (Tween* t : it->second) {
        t->dead_ = true;
        // The whole entry goes below, so Run's later Unlist has nothing to look up for this tween.
        t->listedUnder_ = nullptr;
    }
    byTarget_.erase(it);
}

void TweenManager::Kill(const GameObject& target, Tween::Kind kind) {
    auto it = byTarget_.find(&target);
    if (it == byTarget_.end()) return;
    // Unlisted at once, so that a target restarted many times in one frame (a button tapped
    // again and again) finds only its live tweens.
    TargetTweens& list = it->second;
    std::erase_if(list, [kind](Tween* t) {
        if (t->kind_ != kind) return false;
        t->dead_ = true;
        t->listedUnder_ = nullptr;
        return true;
    });
    if (list.empty()) byTarget_.erase(it);
}

void TweenManager::Run() {
    const size_t count = tweens_.size(); // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        // A callback may grow the list and move its storage; the tween itself stays where it is,
        // so this reference holds.
        Tween& t = *tweens_[i];
        if (t.dead_) continue;
        if (!t.target_) {
            t.dead_ = true;
            continue;
        }
        const double elapsed = now_ - t.start_;
        // A duration of 0 is complete here, so the division below is not reached with it.
        const bool complete = elapsed + kTimeEpsilon >= t.duration_;
        const float linear = complete ? 1.0f : static_cast<float>(elapsed / t.duration_);
        t.Apply(t.kind_ == Tween::Kind::PunchScale ? linear : Eased(t.ease_, linear));
        if (complete) {
            t.dead_ = true;
            // The tween is already dead and its callback moved out when the call is made, so it
            // cannot complete twice.
            if (auto callback = std::move(t.onComplete_)) callback();
        }
    }
    std::erase_if(tweens_, [this](const std::unique_ptr<Tween>& t) {
        if (!t->dead_) return false;
        Unlist(*t);
        return true;
    });
}

// Tweens whose target has gone still count until the next Run marks them dead.
size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; }));
}

} // namespace Platform
