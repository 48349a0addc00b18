#include "platform/nav/NavMeshAgent.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

namespace Platform {

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    destination_ = target;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    const glm::vec3 d = destination_ - transform().position();
    return glm::length(glm::vec2(d.x, d.z));
}

void NavMeshAgent::Warp(const glm::vec3& position) {
    transform().SetPosition(position);
    destination_ = position;
    currentSpeed_ = 0.0f;
}

void NavMeshAgent::OnEnable() {
    // Back on the ground where it stands.
    glm::vec3 p = transform().position();
    p.y = 0.0f;
    transform().SetPosition(p);
    destination_ = p;
    currentSpeed_ = 0.0f;
}

void NavMeshAgent::Update() {
    const float dt = time().deltaTime;
    const glm::vec3 here = transform().position();
    glm::vec2 to(destination_.x - here.x, destination_.z - here.z);
    const float distance = glm::length(to);
    if (isStopped || distance <= std::max(stoppingDistance, 1e-3f)) {
        currentSpeed_ = 0.0f;
        return;
    }
    currentSpeed_ = std::min(speed, currentSpeed_ + acceleration * dt);
    const float step = std::min(distance - stoppingDistance, currentSpeed_ * dt);
    to /= distance;
    transform().SetPosition({here.x + to.x * step, 0.0f, here.z + to.y * step});
    transform().LookAt(transform().position() + glm::vec3(to.x, 0.0f, to.y));
}

} // namespace Platform
