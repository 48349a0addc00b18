/*
 * Declares the helpers that scene builders and soldier models use to place objects.
 */
#pragma once
// Pieces of scenery shared by the scenes: cameras, ground, simple props.

#include "platform/scene/Scene.h"
#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"

namespace Content {

// A null parent means none. The camera takes a world position, whereas MakeMesh places its object
// relative to its parent.
Platform::Camera& MakeCamera(Platform::Scene& scene, const std::string& name, Platform::GameObject* parent,
                             glm::vec3 position, glm::vec3 lookAt, float fieldOfView = 50.0f);
Platform::MeshRenderer& MakeMesh(Platform::Scene& scene, const std::string& name,
                                 Platform::GameObject* parent, Platform::Primitive mesh,
                                 glm::vec3 localPosition, glm::vec3 localScale, glm::vec4 color);
void MakeGround(Platform::Scene& scene, glm::vec4 color, float size = 60.0f);

} // namespace Content
