#pragma once
// A depth-first walk over the active objects of a scene, from its roots in creation order:
// the drawing order. An inactive object hides its whole subtree.

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Render {

template <class Visit> void VisitActive(const Platform::GameObject& object, Visit& visit) {
    if (!object.activeSelf()) return;
    visit(object);
    for (const Platform::GameObject* child : object.children())
        VisitActive(*child, visit);
}

template <class Visit> void ForEachActiveObject(const Platform::Scene& scene, Visit&& visit) {
    for (const Platform::GameObject* root : scene.roots())
        VisitActive(*root, visit);
}

// The enabled component of type T on an object, or null.
template <class T> const T* EnabledComponent(const Platform::GameObject& object) {
    const T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

} // namespace Render
