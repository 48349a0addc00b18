#pragma once
// A perspective camera. Screen points are in reference units with the origin at the top
// left, y growing downward; the third component of a screen point is the depth along the
// camera's forward axis.

#include "platform/scene/Component.h"
#include "platform/scene/SceneSystem.h"

#include <glm/glm.hpp>
#include <vector>

namespace Platform {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;
    glm::vec4 background{0.45f, 0.62f, 0.80f, 1.0f};

    void Awake() override;
    void OnDestroy() override;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    // The same, for a viewport of the given size.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 viewport) const;
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 viewport) const;

    // On the engine's screen.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
};

// The scene's cameras in creation order, kept by the cameras themselves.
class CameraList final : public SceneSystem {
public:
    explicit CameraList(Scene&) {}
    std::vector<Camera*> cameras;
};

// The camera that draws the scene and casts pointer rays: the active camera with the
// highest depth (the first such on a tie).
Camera* MainCamera(const Scene& scene);

} // namespace Platform
