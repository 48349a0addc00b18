#include "platform/nav/NavMeshSurface.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Platform {

namespace {
// Steering a crowd is most of a battle frame's work, and a soldier's course changes little in a
// twentieth of a second: the crowd steps no more often than this, every third 60 Hz frame.
constexpr float kMinStep = 1.0f / 20.0f;
constexpr float kStepSlack = 1e-4f; // three 60 Hz frames use up a step despite rounding
// The scene's awoken surface, so that agents find theirs without walking the scene, and the
// crowd's walk once a frame, after every frame update has set its destinations.
class NavSystem final : public SceneSystem {
public:
    explicit NavSystem(Scene&) {}
    NavMeshSurface* surface = nullptr;
    void Update(float dt) override {
        // A disabled surface can still be found and attached to; its agents just stand still.
        if (surface && surface->IsActiveAndEnabled()) surface->StepCrowd(dt);
    }
    const char* ProfileName() const override { return "navigation"; }
};
} // namespace

NavMeshSurface::~NavMeshSurface() {
    Unregister();
}

NavMeshSurface* NavMeshSurface::Of(const Scene& scene) {
    const NavSystem* system = scene.FindSystem<NavSystem>();
    return system ? system->surface : nullptr;
}

void NavMeshSurface::Unregister() {
    if (!registered_) return;
    if (auto* system = scene().FindSystem<NavSystem>(); system && system->surface == this)
        system->surface = nullptr;
    registered_ = false;
}

void NavMeshSurface::Awake() {
    // The ignored surface never sets registered_, so Attach turns agents away from it and
    // Unregister leaves the other surface's entry alone.
    if (Of(scene())) {
        engine().Warn("a second navigation surface in one scene is ignored: " + gameObject().name);
        return;
    }
    scene().System<NavSystem>().surface = this;
    // Has to precede the Attach calls below, which refuse an unregistered surface.
    registered_ = true;
    (void)Build(); // a failure has been warned about
    // Agents that awoke before this surface have been waiting for it.
    std::vector<NavMeshAgent*> waiting;
    scene().FindObjectsOfType(waiting);
    for (NavMeshAgent* agent : waiting)
        if (agent->wanted_ && !agent->surface_) Attach(*agent);
}

bool NavMeshSurface::Build() {
    // A copy, because Detach reorders and shrinks agents_ during the loop.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* agent : agents)
        Detach(*agent);
    crowd_.reset();

    // From this object's space to the world.
    const Transform& t = transform();
    const glm::quat rotation = t.rotation();
    // A mirrored object has negative scale, which would give boxes negative sizes.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    NavMeshSource source;
    auto toWorld = [&](const NavBox& box) {
        return NavBox{t.TransformPoint(box.center), box.size * scale, rotation * box.rotation};
    };
    for (const NavBox& box : groundBoxes)
        source.ground.push_back(toWorld(box));
    for (const NavBox& box : obstacleBoxes)
        source.obstacles.push_back(toWorld(box));
    for (const NavCylinder& c : obstacleCylinders)
        source.cylinders.push_back(
            {t.TransformPoint(c.base), c.radius * std::max(scale.x, scale.z), c.height * scale.y});

    std::string error;
    const bool built = mesh_.Build(source, settings, &error);
    if (!built)
        engine().Warn("no navigation mesh on " + gameObject().name + ": " + error);
    else
        crowd_ = std::make_unique<NavCrowd>(mesh_, maxAgents);
    for (NavMeshAgent* agent : agents)
        Attach(*agent);
    return built;
}

void NavMeshSurface::Attach(NavMeshAgent& agent) {
    assert(!stepping_ && "an agent attached while the crowd steps");
    if (!crowd_ || !registered_) return;
    agent.applied_ = agent.Params();
    const NavAgentId id = crowd_->Add(agent.transform().position(), agent.applied_);
    if (!id) return;
    agent.surface_ = this;
    agent.id_ = id;
    agent.index_ = agents_.size();
    agents_.push_back(&agent);
    if (agent.hasDestination_) (void)crowd_->SetDestination(id, agent.destination_);
    agent.Snap(crowd_->Position(id));
}

void NavMeshSurface::Detach(NavMeshAgent& agent) {
    assert(!stepping_ && "an agent detached while the crowd steps");
    if (agent.surface_ != this) return;
    crowd_->Remove(agent.id_);
    // Fills the gap with the last agent instead of shifting the list: removing A from A, B, C
    // leaves C, B, with C's index now 0. If the agent is itself the last, it overwrites itself and
    // is popped.
    NavMeshAgent* last = agents_.back();
    agents_[agent.index_] = last;
    last->index_ = agent.index_;
    agents_.pop_back();
    agent.surface_ = nullptr;
    agent.id_ = 0;
}

void NavMeshSurface::StepCrowd(float dt) {
    if (!crowd_) return;
    stepping_ = true;
    if (ahead_ + kStepSlack < dt) {
        for (NavMeshAgent* agent : agents_)
            agent->BeforeStep(*crowd_);
        span_ = std::max(kMinStep, dt - ahead_);
        crowd_->Step(span_);
        ahead_ += span_;
    }
    ahead_ -= dt;
    if (ahead_ <= kStepSlack) ahead_ = 0.0f;
    const float along = span_ > 0.0f ? 1.0f - ahead_ / span_ : 1.0f;
    for (NavMeshAgent* agent : agents_)
        agent->Follow(*crowd_, dt, along);
    stepping_ = false;
}

void NavMeshSurface::OnDestroy() {
    // Agents may still hear their own destruction after this (a scene unloads in any order).
    for (NavMeshAgent* agent : agents_) {
        // Without this, a later OnDisable would call Detach on a surface that is gone. wanted_
        // stays set, so a surface awaking later can take the agent over.
        agent->surface_ = nullptr;
        agent->id_ = 0;
    }
    agents_.clear();
    crowd_.reset();
    Unregister();
}

} // namespace Platform
