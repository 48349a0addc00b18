#pragma once

#include "platform/core/BlockPool.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Scene;

class GameObject final : public Object {
public:
    // From the pool: an effect made at every hit leaves its list there for the next one.
    using ComponentList = PooledVector<std::unique_ptr<Component>>;

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;
    // When set, every change of the active flag shows in the trace as "panel NAME on|off".
    std::string traceName;

    Scene& scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world position, rotation and scale when `keepWorld` is set, else keeps the
    // local values. Refused, with a warning, below its own descendant.
    void SetParent(GameObject* parent, bool keepWorld = false);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    // Kept current by SetActive and SetParent for the whole subtree: asked every frame by
    // every component, so it never walks the parents.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    [[nodiscard]] bool IsDestroyed() const { return destroyRequested_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->hooks_ = Component::HooksOf<T>();
        Attach(std::move(component));
        return ref;
    }
    template <class T> [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T, class A> void GetComponents(std::vector<T*, A>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T> [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T, class A>
    void GetComponentsInChildren(std::vector<T*, A>& out, bool includeInactive = false) const {
        GetComponents(out);
        for (GameObject* child : children_)
            if (includeInactive || child->activeSelf()) child->GetComponentsInChildren(out, includeInactive);
    }
    const ComponentList& components() const { return components_; }
    [[nodiscard]] GameObject* FindChild(const std::string& childName) const; // depth-first, includes inactive

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    Scene& scene_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    ComponentList components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // activeSelf_ of this object and every parent
    bool destroyRequested_ = false;
};

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace Platform
