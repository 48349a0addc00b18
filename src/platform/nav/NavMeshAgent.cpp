#include "platform/nav/NavMeshAgent.h"

#include "platform/nav/NavMeshSurface.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

namespace {
constexpr float kMovedBySomeoneElse = 1e-3f; // m: farther than rounding takes a written position
constexpr float kTurningSpeed = 0.1f;        // m/s: slower than this the heading stays
} // namespace

NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.stopped = isStopped;
    p.avoidance = obstacleAvoidance;
    return p;
}

void NavMeshAgent::OnEnable() {
    // Set even when no surface exists yet, because a surface that awakes later looks for this
    // flag.
    wanted_ = true;
    if (NavMeshSurface* surface = NavMeshSurface::Of(scene())) surface->Attach(*this);
}

void NavMeshAgent::OnDisable() {
    wanted_ = false;
    if (surface_) surface_->Detach(*this);
}

void NavMeshAgent::OnDestroy() {
    // Harmless after an earlier OnDisable, since Detach has cleared surface_ by then.
    OnDisable();
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    // Stored as asked, before the crowd is tried, so the target survives a false result.
    hasDestination_ = true;
    destination_ = target;
    return surface_ && surface_->crowd()->SetDestination(id_, target);
}

glm::vec3 NavMeshAgent::destination() const {
    if (surface_) return surface_->crowd()->Destination(id_);
    return hasDestination_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    if (surface_) surface_->crowd()->ResetPath(id_);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!surface_) {
        transform().SetPosition(position);
        return false;
    }
    NavCrowd& crowd = *surface_->crowd();
    if (!crowd.Warp(id_, position)) return false;
    Snap(crowd.Position(id_));
    return true;
}

bool NavMeshAgent::hasPath() const {
    return surface_ && surface_->crowd()->HasPath(id_);
}

bool NavMeshAgent::pathPending() const {
    return surface_ && surface_->crowd()->PathPending(id_);
}

float NavMeshAgent::remainingDistance() const {
    return surface_ ? surface_->crowd()->RemainingDistance(id_) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
    return surface_ ? surface_->crowd()->Velocity(id_) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::nextPosition() const {
    return surface_ ? surface_->crowd()->Position(id_) : transform().position();
}

void NavMeshAgent::Snap(const glm::vec3& position) {
    from_ = position;
    Place(position);
}

void NavMeshAgent::Place(const glm::vec3& position) {
    if (!updatePosition) return;
    transform().SetPosition(position);
    // Read back rather than copied from the argument: the transform may round what it is given,
    // and BeforeStep must not take that for a move by someone else.
    placed_ = transform().position();
}

void NavMeshAgent::BeforeStep(NavCrowd& crowd) {
    const NavAgentParams p = Params();
    if (!(p == applied_)) {
        crowd.SetParams(id_, p);
        applied_ = p;
    }
    if (updatePosition && MovedBySomeoneElse()) {
        const glm::vec3 now = transform().position();
        (void)crowd.Warp(id_, now); // off the mesh it stays where the crowd had it
        placed_ = now;
    }
    from_ = crowd.Position(id_);
}

bool NavMeshAgent::MovedBySomeoneElse() const {
    const glm::vec3 moved = transform().position() - placed_;
    return glm::dot(moved, moved) > kMovedBySomeoneElse * kMovedBySomeoneElse;
}

// Drawn along the step the crowd has already taken rather than carried on past it: the object
// never runs ahead of where the crowd will have it, and a step's change of speed or push is
// spread over the frames it covers instead of landing on one. An object moved by anything else
// since is left where it was put, for the next step to take the agent there.
void NavMeshAgent::Follow(const NavCrowd& crowd, float dt, float along) {
    const glm::vec3 to = crowd.Position(id_);
    if (!MovedBySomeoneElse()) Place(along >= 1.0f ? to : from_ + (to - from_) * along);
    Turn(crowd.Velocity(id_), dt);
}

void NavMeshAgent::Turn(const glm::vec3& v, float dt) {
    if (!updateRotation) return;
    if (v.x * v.x + v.z * v.z < kTurningSpeed * kTurningSpeed) return;
    const glm::quat current = transform().rotation();
    const glm::quat heading = glm::angleAxis(std::atan2(v.x, v.z), glm::vec3(0.0f, 1.0f, 0.0f));
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(current, heading)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    const float turn = angularSpeed * dt;
    transform().SetRotation(angle <= turn ? heading : glm::slerp(current, heading, turn / angle));
}

} // namespace Platform
