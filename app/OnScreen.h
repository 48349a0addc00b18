#pragma once
// What the built-in player sees: whether the object a script would name is on screen.

#include "platform/scene/Scene.h"

#include <string>

namespace App {

inline bool OnScreen(Platform::Scene& scene, const std::string& name) {
    Platform::GameObject* object = scene.Find(name);
    return object && object->activeInHierarchy();
}

} // namespace App
