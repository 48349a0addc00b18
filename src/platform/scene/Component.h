#pragma once
// A piece of behaviour attached to a scene object. The engine calls the hooks below;
// see Engine.h for the order within a frame.

#include "platform/core/Handle.h"
#include "platform/core/Time.h"
#include "platform/scene/Sequence.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <type_traits>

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

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Kept current as the flag, the object's activity and destruction change: asked by every
    // phase loop and by every collider each physics step.
    [[nodiscard]] bool IsActiveAndEnabled() const { return activeAndEnabled_; }
    // Its start step has run: from then on it hears frames, steps and notifications.
    [[nodiscard]] bool hasStarted() const { return started_; }
    // Whether the class overrides the trigger (or contact) stay.
    [[nodiscard]] bool HearsTriggerStay() const { return hooks_ & kTriggerStayHook; }
    [[nodiscard]] bool HearsCollisionStay() const { return hooks_ & kCollisionStayHook; }

    template <class T> [[nodiscard]] T* GetComponent() const;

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
    // The frame hooks and the stays are called only on classes that override them: which ones a
    // class overrides is read from its type when it is added (see HooksOf), so calling the base
    // class's hook from an override is harmless.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

private:
    friend class GameObject;
    friend class Scene;
    static constexpr unsigned char kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4,
                                   kTriggerStayHook = 8, kCollisionStayHook = 16;
    // The hooks that T or a class between it and Component overrides. A hook an override
    // declares private or protected cannot be seen from here and fails to compile: hooks are public.
    template <class T> static constexpr unsigned char HooksOf() {
        unsigned char hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            hooks |= kFixedUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks |= kLateUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
            hooks |= kTriggerStayHook;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>)
            hooks |= kCollisionStayHook;
        return hooks;
    }
    // Enabled, not destroyed, and the object active in the hierarchy.
    void RefreshActiveAndEnabled();

    GameObject* owner_ = nullptr;
    unsigned char hooks_ = 0; // the hooks its class overrides, set when it is added
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool activeAndEnabled_ = false;
};

} // namespace Platform
