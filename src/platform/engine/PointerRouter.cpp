/*
 * Turns each pointer input into calls on one widget or on the components of one object. A Down
 * searches for a target and records it in pressed_ under the pointer's id; Move and Up look that
 * record up and do no new search, so without a recorded press they are dropped. Targets are kept
 * as handles and tested again before each later delivery, since the scene can change between
 * inputs.
 */
#include "platform/engine/PointerRouter.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/Camera.h"

#include <algorithm>

namespace Platform {

namespace {
// UI in drawing order: a depth-first walk of the active hierarchy from the roots.
void CollectWidgets(const GameObject& object, std::vector<UiWidget*>& out) {
    // An inactive object hides its whole subtree, while a disabled widget below drops only itself.
    if (!object.activeSelf()) return;
    for (auto& c : object.components())
        if (auto* w = dynamic_cast<UiWidget*>(c.get()); w && w->enabled()) out.push_back(w);
    for (GameObject* child : object.children())
        CollectWidgets(*child, out);
}

template <class F> void SendToObject(GameObject& object, F&& call) {
    // The count is taken before the first call, so components that a handler adds do not hear the
    // event that added them.
    const size_t count = object.components().size();
    for (size_t i = 0; i < count; ++i) {
        Component& c = *object.components()[i];
        if (c.IsActiveAndEnabled()) call(c);
    }
}
} // namespace

UiWidget* PointerRouter::WidgetAt(const Scene& scene, glm::vec2 point) {
    std::vector<UiWidget*> widgets;
    for (GameObject* root : scene.roots())
        CollectWidgets(*root, widgets);
    // Walked backwards because what is drawn last lies on top: a child wins over its parent, and a
    // later sibling over an earlier one.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->TakesPointer() && (*it)->ScreenRect().Contains(point)) return *it;
    return nullptr;
}

void PointerRouter::Press(Scene& scene, const PointerInput& input) {
    if (UiWidget* w = WidgetAt(scene, input.position)) {
        // Recorded before the handler runs, so a handler that leads to Clear() drops this press
        // too.
        pressed_.emplace(input.pointerId, PressTarget{Handle<UiWidget>(w), {}, {}});
        w->PointerDown(input.position);
        return;
    }
    Camera* camera = MainCamera(scene);
    if (!camera) return;
    PhysicsSystem& physics = PhysicsSystem::Of(scene);
    physics.SyncColliders(); // a frame may have had no physics step since a collider changed
    const Ray ray = camera->ScreenPointToRay(input.position);
    auto hit = physics.world().Raycast(ray.origin, ray.direction, camera->farClip,
                                       physics.layers().pointerMask, false);
    if (!hit) return;
    Collider* collider = physics.ColliderOfBody(hit->body);
    if (!collider) return;
    GameObject& object = collider->gameObject();
    pressed_.emplace(input.pointerId,
                     PressTarget{{}, Handle<Collider>(collider), Handle<GameObject>(object)});
    const PointerEvent e{input.pointerId, input.position};
    SendToObject(object, [&e](Component& c) { c.OnPointerDown(e); });
}

bool PointerRouter::PressTarget::Holds() const {
    // A widget press has an empty collider handle, so once its widget is gone it falls through to
    // false.
    if (UiWidget* w = widget.Get()) return w->IsActiveAndEnabled();
    Collider* c = collider.Get();
    return c && object && c->IsActiveAndEnabled();
}

void PointerRouter::DropLostPresses() {
    std::erase_if(pressed_, [](const auto& entry) { return !entry.second.Holds(); });
}

void PointerRouter::Route(Scene& scene, const PointerInput& input) {
    auto target = pressed_.find(input.pointerId);
    if (input.kind == PointerInput::Kind::Down) {
        // A second Down from a pointer that is already pressed is ignored, and the first target
        // keeps it.
        if (target == pressed_.end()) Press(scene, input);
        return;
    }
    if (target == pressed_.end()) return;
    // A copy, because the entry may be erased below and handlers may change pressed_ while the
    // target is still in use.
    const PressTarget press = target->second;
    // What was hidden or disabled while pressed hears no more of this press.
    if (input.kind == PointerInput::Kind::Up || !press.Holds()) pressed_.erase(target);
    if (!press.Holds()) return;

    const PointerEvent e{input.pointerId, input.position};
    if (UiWidget* w = press.widget.Get()) {
        if (input.kind == PointerInput::Kind::Move)
            w->PointerDrag(input.position);
        else
            w->PointerUp(input.position, w->ScreenRect().Contains(input.position));
        return;
    }
    // Not null: Holds() has just checked both the collider and its object.
    GameObject& object = *press.object.Get();
    if (input.kind == PointerInput::Kind::Move)
        SendToObject(object, [&e](Component& c) { c.OnPointerDrag(e); });
    else
        SendToObject(object, [&e](Component& c) { c.OnPointerUp(e); });
}

} // namespace Platform
