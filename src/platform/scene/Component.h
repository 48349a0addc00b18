#pragma once
// A piece of behaviour attached to a scene object. The engine calls the hooks below;
// see Engine.h for the order within a frame.

#include "platform/core/Handle.h"
#include "platform/core/Time.h"
#include "platform/scene/Sequence.h"

#include <functional>
#include <glm/glm.hpp>

namespace Platform {

class Collider;
class GameObject;
class Scene;
class SceneHost;
class Transform;

struct Collision {
    Collider* other = nullptr;
    glm::vec3 normal{0.0f}; // points from the other collider toward this one
};

struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f}; // screen units, top-left origin
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    SceneHost& engine() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Its start step has run: from then on it hears frames, steps and notifications.
    bool hasStarted() const { return started_; }
    // False once the class turned out to ignore trigger (or contact) stays.
    bool HearsTriggerStay() const { return hooks_ & kTriggerStayHook; }
    bool HearsCollisionStay() const { return hooks_ & kCollisionStayHook; }

    template <class T> T* GetComponent() const;

    // Starts a timed sequence owned by this component. It runs at once up to its first wait.
    // On an inactive object it does not run at all.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    // Calls `action` after `delay` seconds of game time unless this object is destroyed first.
    void Invoke(std::function<void()> action, float delay);

    // Hooks. Creation: Awake (once, when the object is first active). Start: once, before the
    // first frame in which the component is active and enabled.
    virtual void Awake() {}
    virtual void Start() {}
    // A class that does not override a frame hook runs this default once; from then on the
    // scene leaves the component out of that phase.
    virtual void Update() { hooks_ &= ~kUpdateHook; }
    virtual void FixedUpdate() { hooks_ &= ~kFixedUpdateHook; }
    virtual void LateUpdate() { hooks_ &= ~kLateUpdateHook; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // As with the frame hooks, a class without these hears no more stays once it ran the default.
    virtual void OnTriggerStay(Collider& /*other*/) { hooks_ &= ~kTriggerStayHook; }
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) { hooks_ &= ~kCollisionStayHook; }
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

private:
    friend class GameObject;
    friend class Scene;
    static constexpr unsigned char kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4,
                                   kTriggerStayHook = 8, kCollisionStayHook = 16;
    GameObject* owner_ = nullptr;
    unsigned char hooks_ = 0xFF; // hooks it may have: cleared by the defaults above
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

} // namespace Platform
