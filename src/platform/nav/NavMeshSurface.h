#pragma once
// The walkable ground of a scene: builds its NavMesh when it awakes, from boxes and cylinders that
// the scene's content lists in this object's space, and walks every enabled NavMeshAgent of the
// scene once a frame.
//
// The crowd is walked in the scene's system step, after every frame update has set its
// destinations and before timed sequences, tweens and late updates. Frames rather than physics
// steps: destinations are set in frame updates, and physics steps (50 Hz) do not line up with
// frames, so agents would stutter; kinematic bodies on agents follow at the next physics step.
// The crowd itself steps at most 20 times a second, a twentieth of a second ahead at a time, and
// each agent's object is drawn along that step over the frames it covers: at 60 Hz a third of
// the way on the frame of the step, two thirds on the next, all the way on the third. Between
// steps the crowd's own answers (an agent's velocity, its position on the mesh) are up to two
// frames ahead of the object. A new destination is searched for at the next step, so its path
// may be known three frames later.

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Platform {

class NavMeshAgent;

class NavMeshSurface final : public Component {
public:
    NavBuildSettings settings;
    std::vector<NavBox> groundBoxes;            // their upward faces are walked on
    std::vector<NavBox> obstacleBoxes;          // walked round
    std::vector<NavCylinder> obstacleCylinders; // walked round
    int maxAgents = 64; // room made in the crowd at build; it grows past this when needed

    ~NavMeshSurface() override;

    // The surface of `scene` that has awoken, or null.
    static NavMeshSurface* Of(const Scene& scene);

    // Builds again from the lists above; agents stay where they stand and keep their destinations.
    // False (with a warning) when nothing walkable comes out: agents then stand still.
    [[nodiscard]] bool Build();
    const NavMesh& mesh() const { return mesh_; }
    NavCrowd* crowd() const { return crowd_.get(); }

    void Awake() override;
    // Moves every attached agent by one frame of `dt` seconds.
    void StepCrowd(float dt);
    void OnDestroy() override;

private:
    friend class NavMeshAgent;
    void Attach(NavMeshAgent& agent);
    void Detach(NavMeshAgent& agent);
    void Unregister();

    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_; // attached, in attachment order
    bool stepping_ = false;             // walking agents_ around the crowd's step
    bool registered_ = false;
    float ahead_ = 0.0f; // game time the crowd has stepped past the frames so far
    float span_ = 0.0f;  // the crowd's latest step
};

} // namespace Platform
