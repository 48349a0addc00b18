/*
 * Reaches the scene, engine and clock through the owning object, keeps the cached active flag
 * current, and passes sequences and delayed calls to the scene's scheduler.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {

// `owner_` is null during construction, so this and the accessors below need an attached
// component.
Transform& Component::transform() const {
    return owner_->transform;
}
Scene& Component::scene() const {
    return owner_->scene();
}
SceneHost& Component::engine() const {
    return owner_->scene().engine();
}
const Time& Component::time() const {
    return engine().time();
}

void Component::RefreshActiveAndEnabled() {
    activeAndEnabled_ = enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Comes before the hooks, so that they already see the new IsActiveAndEnabled().
    RefreshActiveAndEnabled();
    if (!awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

void Component::StartSequence(Sequence sequence) {
    if (!owner_->activeInHierarchy()) return; // the sequence is dropped unrun
    scene().scheduler().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    scene().scheduler().StopSequences(*this);
}

// Unlike StartSequence, this hands the action over even when the object is inactive.
void Component::Invoke(std::function<void()> action, float delay) {
    scene().scheduler().Invoke(*this, std::move(action), delay);
}

} // namespace Platform
