#pragma once
// Tweens of a scene object's transform over game time. A tween runs whether or not its
// object is active and dies, without its completion callback, with its object.

#include "platform/core/BlockPool.h"
#include "platform/core/Handle.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Platform {

class GameObject;

enum class Ease { Linear, OutQuad, InOutQuad, OutBack };
// The eased fraction of a tween at `t` of its way, t in [0, 1] (glm's easing functions).
[[nodiscard]] float Eased(Ease ease, float t);

// Made and dropped all game long, so their storage is kept for reuse.
class Tween : public PooledStorage {
public:
    enum class Kind { Position, PositionAxis, LocalPosition, Rotation, Scale, PunchScale };

    // Starts from `value` and ends where the object was when the tween was made.
    Tween& From(const glm::vec3& value);
    Tween& From(float value); // uniform scale, or the moved axis
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    void Kill() { dead_ = true; }
    [[nodiscard]] bool IsActive() const { return !dead_; }
    Kind kind() const { return kind_; }
    GameObject* target() const { return target_.Get(); }

private:
    friend class TweenManager;
    Tween(Kind kind, GameObject& target, double start, float duration);
    void Apply(float t); // t in 0..1 after easing (punch ignores easing)

    Kind kind_;
    Handle<GameObject> target_;
    double start_;
    float duration_;
    Ease ease_ = Ease::OutQuad;
    int axis_ = 0;
    glm::vec3 from_{0.0f}, to_{0.0f};
    glm::quat fromRot_{1, 0, 0, 0}, toRot_{1, 0, 0, 0};
    int vibrato_ = 10;
    float elasticity_ = 1.0f;
    std::function<void()> onComplete_;
    bool dead_ = false;
    const GameObject* listedUnder_ = nullptr; // its entry in the manager's index by target
};

class TweenManager {
public:
    explicit TweenManager(const double& now) : now_(now) {}

    Tween& Move(GameObject& target, const glm::vec3& world, float duration);
    Tween& MoveAxis(GameObject& target, int axis, float value, float duration); // world axis 0=x 1=y 2=z
    Tween& MoveX(GameObject& t, float v, float d) { return MoveAxis(t, 0, v, d); }
    Tween& MoveY(GameObject& t, float v, float d) { return MoveAxis(t, 1, v, d); }
    Tween& MoveZ(GameObject& t, float v, float d) { return MoveAxis(t, 2, v, d); }
    Tween& LocalMove(GameObject& target, const glm::vec3& local, float duration);
    // Turns to the given Euler angles (degrees) by the shortest way.
    Tween& Rotate(GameObject& target, const glm::vec3& eulerDegrees, float duration);
    Tween& Scale(GameObject& target, float uniform, float duration);
    Tween& Scale(GameObject& target, const glm::vec3& scale, float duration);
    // Scale swings around its value at creation and settles back on it.
    Tween& PunchScale(GameObject& target, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

    void Kill(const GameObject& target); // no callbacks
    void Kill(const GameObject& target, Tween::Kind kind);
    // Advances every tween; completes those whose time is up.
    void Run();
    size_t ActiveCount() const;
    // Room for this many tweens besides those running, taken ahead of a busy moment: in the
    // lists and in the pool the tweens come from.
    void KeepRoomFor(size_t more);

private:
    Tween& Add(Tween::Kind kind, GameObject& target, float duration);
    void Unlist(Tween& tween);

    const double& now_;
    std::vector<std::unique_ptr<Tween>> tweens_; // in the order they were made: the order they run in
    // The tweens of each target, so that killing them costs what the target owns. Entries come
    // and go with their targets' tweens, so they and their lists come from the pool.
    using TargetTweens = PooledVector<Tween*>;
    std::unordered_map<const GameObject*, TargetTweens, std::hash<const GameObject*>, std::equal_to<>,
                       PoolAllocator<std::pair<const GameObject* const, TargetTweens>>>
        byTarget_;
};

} // namespace Platform
