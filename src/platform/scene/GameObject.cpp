/*
 * Keeps the object tree consistent while an object is switched on or off, moved to another parent
 * or given a component. The cached active flag is pushed down the subtree first and the scene is
 * told afterwards, so the enable and disable steps it runs already see the new state. A change of
 * parent moves the object between child lists, or the scene's roots, and the transform follows.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), transform(*this, scene.poses_), scene_(scene) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return; // the subtree below already agrees
    activeInHierarchy_ = active;
    for (auto& c : components_)
        c->RefreshActiveAndEnabled();
    for (GameObject* child : children_)
        child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Below an inactive parent only activeSelf_ changes and the scene hears nothing; the parent's
    // own activation reaches this object later.
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    if (!traceName.empty()) scene_.engine().Trace("panel " + traceName + (active ? " on" : " off"));
    if (parentActive) scene_.OnActivation(*this, active);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_ || newParent == this) return;
    for (const GameObject* o = newParent; o; o = o->parent_) {
        if (o == this) {
            scene_.engine().Warn("\"" + name + "\" cannot be put below its own child \"" + newParent->name +
                                 "\"");
            return;
        }
    }
    const bool wasActive = activeInHierarchy();
    // World values are read while the old parent still applies.
    const glm::vec3 worldPos = transform.position();
    const glm::quat worldRot = transform.rotation();
    const glm::vec3 worldScale = transform.lossyScale();
    auto& siblings = parent_ ? parent_->children_ : scene_.roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = newParent;
    ++scene_.hierarchyStamp_;
    (parent_ ? parent_->children_ : scene_.roots_).push_back(this);
    transform.SetParent(parent_ ? &parent_->transform : nullptr);
    RefreshActiveInHierarchy();
    if (keepWorld) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->transform.lossyScale() : glm::vec3(1.0f);
        glm::vec3 scale = transform.localScale();
        // World scale 6 below a parent of scale 2 becomes local 3. An axis where the parent's
        // scale is zero keeps its local value.
        for (int axis = 0; axis < 3; ++axis)
            if (parentScale[axis] != 0.0f) scale[axis] = worldScale[axis] / parentScale[axis];
        transform.SetLocalScale(scale);
    }
    // Into or out of an inactive parent is a deactivation or an activation.
    if (activeInHierarchy() != wasActive) scene_.OnActivation(*this, !wasActive);
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (GameObject* child : children_) {
        if (child->name == childName) return child;
        if (GameObject* found = child->FindChild(childName)) return found;
    }
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Owner and flag are set before the scene hears of the component, because OnComponentAdded may
    // run its Awake at once.
    component->owner_ = this;
    component->RefreshActiveAndEnabled();
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_.OnComponentAdded(ref);
}

} // namespace Platform
