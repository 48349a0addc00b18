#pragma once
// Walks its object over the scene's NavMeshSurface: toward a destination, round obstacles and
// other agents, braking to a halt at its stopping distance. While enabled it owns the object's
// position (and, with `updateRotation`, its heading); a move of the object by anything else
// puts the agent there. Disabled, it leaves the object to physics and tweens, and on being
// enabled again it starts from the point of the mesh nearest to where the object then stands,
// toward the destination it had.

#include "platform/nav/NavCrowd.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace Platform {

class NavMeshSurface;

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          // m/s
    float angularSpeed = 120.0f; // degrees per second, for `updateRotation`
    float acceleration = 8.0f;   // m/s2
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool isStopped = false;        // brakes to a halt, keeping the path
    bool obstacleAvoidance = true; // steers round other agents ahead of time; off, they only push apart
    bool updatePosition = true;
    bool updateRotation = true; // turns the object toward where it walks

    // The agent goes to the point of the mesh nearest to `target`. Kept while the agent is
    // disabled; false while it is not on a mesh.
    [[nodiscard]] bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const;
    void ResetPath();
    // Puts the agent and its object at once on the point of the mesh nearest to `position`.
    [[nodiscard]] bool Warp(const glm::vec3& position);

    bool isOnNavMesh() const { return id_ != 0; }
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const;
    glm::vec3 velocity() const;
    // Where the agent stands on the mesh; the object's position unless `updatePosition` is off.
    glm::vec3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavMeshSurface;
    NavAgentParams Params() const;
    void Place(const glm::vec3& position); // writes the transform, when the agent owns it
    void BeforeStep(NavCrowd& crowd);
    bool MovedBySomeoneElse() const;      // since the agent last placed its object
    void Snap(const glm::vec3& position); // places the object with no step to draw it along
    // Places the object `along` (0 to 1) the crowd's latest step, from where the step found the
    // agent to where it left it.
    void Follow(const NavCrowd& crowd, float dt, float along);
    void Turn(const glm::vec3& velocity, float dt);

    // What Follow reads every frame first, beside the settings above it.
    NavAgentId id_ = 0;
    glm::vec3 placed_{0.0f};            // where the agent last put its object
    glm::vec3 from_{0.0f};              // where the crowd had the agent before its latest step
    NavMeshSurface* surface_ = nullptr; // set while attached; the surface clears it when it goes
    size_t index_ = 0;                  // in the surface's list
    bool wanted_ = false;               // enabled and active: attaches when a surface is there
    bool hasDestination_ = false;
    glm::vec3 destination_{0.0f};
    NavAgentParams applied_;
};

} // namespace Platform
