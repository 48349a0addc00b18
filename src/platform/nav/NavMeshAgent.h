#pragma once
// Stand-in for the navigation agent until the navmesh module lands: walks straight at its
// destination, on the ground plane, with no avoidance. Same surface as the real agent.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

namespace Platform {

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool isStopped = false;

    bool SetDestination(const glm::vec3& target);
    float remainingDistance() const;
    void Warp(const glm::vec3& position);

    void OnEnable() override;
    void Update() override;

private:
    glm::vec3 destination_{0.0f};
    float currentSpeed_ = 0.0f;
};

} // namespace Platform
