/*
 * Keeps the scene's list of cameras and converts between world and screen points. Cameras add
 * themselves in `Awake` and leave in `OnDestroy`, so the raw pointers `MainCamera` walks don't
 * outlive them. The overloads without a viewport pass in the engine's screen size; the others need
 * a viewport with neither side zero.
 */
#include "platform/view/Camera.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Platform {

void Camera::Awake() {
    scene().System<CameraList>().cameras.push_back(this);
}

void Camera::OnDestroy() {
    std::erase(scene().System<CameraList>().cameras, this);
}

Camera* MainCamera(const Scene& scene) {
    const CameraList* list = scene.FindSystem<CameraList>();
    if (!list) return nullptr;
    Camera* best = nullptr;
    for (Camera* camera : list->cameras) {
        // Disabled cameras stay in the list until destroyed, so they are passed over here; with
        // none active the result is null.
        if (!camera->IsActiveAndEnabled()) continue;
        if (!best || camera->depth > best->depth) best = camera;
    }
    return best;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewport) const {
    const glm::vec4 clip = ProjectionMatrix(viewport.x / viewport.y) * ViewMatrix() * glm::vec4(world, 1.0f);
    const float depthAlongForward = glm::dot(world - transform().position(), transform().forward());
    // A point level with the eye has no projection, and dividing by its near-zero w would blow up.
    if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, depthAlongForward};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // NDC y grows upward and screen y downward, hence the flip. A negative depth marks a point
    // behind the camera, whose x and y come out mirrored.
    return {(ndc.x + 1.0f) * 0.5f * viewport.x, (1.0f - ndc.y) * 0.5f * viewport.y, depthAlongForward};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 viewport) const {
    const float ndcX = screen.x / viewport.x * 2.0f - 1.0f;
    const float ndcY = 1.0f - screen.y / viewport.y * 2.0f;
    // Half the view's height at depth 1, about 0.577 for 60 degrees; the width follows by the
    // aspect.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = viewport.x / viewport.y;
    const Transform& t = transform();
    const glm::vec3 dir = t.forward() + t.right() * (ndcX * tanHalf * aspect) + t.up() * (ndcY * tanHalf);
    return {t.position(), glm::normalize(dir)};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 viewport) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen), viewport);
    // `screen.z` is depth along forward, not distance along the ray. For a ray 60 degrees off the
    // axis `along` is 0.5, so depth 10 lies 20 units out.
    const float along = glm::dot(ray.direction, transform().forward());
    return ray.origin + ray.direction * (screen.z / along);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return WorldToScreenPoint(world, engine().screenSize());
}
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ScreenToWorldPoint(screen, engine().screenSize());
}
Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ScreenPointToRay(screen, engine().screenSize());
}

} // namespace Platform
