#pragma once
// Agents walking a NavMesh together: each follows its path to its destination and steers round
// the others (Detour's crowd). Addressed by integer ids like the physics world; it knows nothing
// about scene objects. The mesh must outlive the crowd and stay as built: a rebuilt mesh needs
// a new crowd.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace Platform {

class NavMesh;

using NavAgentId = std::uint32_t; // 0 is never a valid id

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;            // top speed, m/s
    float acceleration = 8.0f;     // m/s2, speeding up and braking alike
    float stoppingDistance = 0.0f; // brakes to a halt this far short of the destination
    bool stopped = false;          // brakes to a halt where it is, keeping its path
    // Steers round others ahead of time. Without it agents still push each other apart, for about
    // half the cost in a thick crowd (see bench/NavBench).
    bool avoidance = true;

    bool operator==(const NavAgentParams&) const = default;
};

class NavCrowd {
public:
    // Room for `capacity` agents; adding more grows the crowd, which rebuilds Detour's crowd once.
    explicit NavCrowd(const NavMesh& mesh, int capacity = 64);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    void Reserve(int capacity);

    // Places an agent on the point of the mesh nearest to `position`. 0 when the mesh is empty.
    [[nodiscard]] NavAgentId Add(const glm::vec3& position, const NavAgentParams& params);
    void Remove(NavAgentId id); // frees its room; the id reads as gone from then on
    [[nodiscard]] bool Contains(NavAgentId id) const { return Lookup(id) != nullptr; }

    const NavAgentParams& Params(NavAgentId id) const;
    void SetParams(NavAgentId id, const NavAgentParams& params);

    // Sends the agent to the point of the mesh nearest to `destination`. Renewing a destination
    // every frame is cheap: a small move of the goal stretches the current path instead of
    // searching a new one. False for an unknown agent or an empty mesh.
    [[nodiscard]] bool SetDestination(NavAgentId id, const glm::vec3& destination);
    void ResetPath(NavAgentId id); // no destination: the agent brakes to a halt
    // Moves the agent at once to the point of the mesh nearest to `position`, at rest; it keeps
    // its destination.
    [[nodiscard]] bool Warp(NavAgentId id, const glm::vec3& position);

    glm::vec3 Position(NavAgentId id) const;
    glm::vec3 Velocity(NavAgentId id) const;
    glm::vec3 Destination(NavAgentId id) const; // on the mesh
    [[nodiscard]] bool HasDestination(NavAgentId id) const;
    [[nodiscard]] bool HasPath(NavAgentId id) const;
    [[nodiscard]] bool
    PathPending(NavAgentId id) const; // from a new destination until the next step has a path
    // Along the path; while the path is pending or longer than the few corners the crowd keeps,
    // the straight line covers what is not known yet (so this never reads more than the truth).
    float RemainingDistance(NavAgentId id) const;

    // Moves every agent by `dt` seconds of steering. Allocates nothing.
    void Step(float dt);

    // What disagrees between the crowd's slots, its free list, its count and Detour's agents, one
    // line each; empty when they agree. For tests and debugging.
    [[nodiscard]] std::string Validate() const;

private:
    // A cache line of what the frame reads of each agent (its motion, and whether a destination
    // asked again is the one it has), then its parameters. Position and velocity are copied out
    // of Detour's agent, some ten lines long, as each step leaves them.
    struct alignas(64) Slot {
        int agent = -1; // index in Detour's crowd; -1 when the slot is free
        std::uint16_t generation = 1;
        bool hasDestination = false;
        bool renewed = true; // its destination, path or params changed since the last step
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 requested{0.0f};         // as asked, to spot a destination renewed unchanged
        std::uint32_t destinationPoly = 0; // the polygon it lies on
        glm::vec3 destination{0.0f};       // on the mesh
        bool settled = false; // this step: wants to stand, stands still, nothing pending or renewed
        NavAgentParams params;
    };
    // The slot of a live agent, or null.
    const Slot* Lookup(NavAgentId id) const;
    // The same for the calls that must name a live agent: debug builds stop on any other id.
    Slot* Find(NavAgentId id);
    const Slot* Find(NavAgentId id) const;
    const dtCrowdAgent* Agent(const Slot& slot) const;
    void CopyMotion(Slot& slot) const; // from Detour's agent into the slot
    void Rebuild(int capacity, float maxRadius);
    void RequestTarget(dtCrowd& crowd, const Slot& slot);
    float Remaining(const Slot& slot, bool* known) const;
    // For Validate: whether the library runs the agent at this index, and what it disagrees on
    // with the crowd as a whole (`live` agents in the slots), one line each.
    bool RunsAgent(int agent) const;
    std::string BackendProblems(int live) const;
    void Park(float dt);
    void Unpark();

    struct CrowdFree {
        void operator()(dtCrowd* crowd) const;
    };
    const NavMesh& mesh_;
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    int capacity_ = 0;
    float maxRadius_ = 0.0f;
    int count_ = 0;
    std::vector<Slot> slots_;
    std::vector<int> freeSlots_;
    // Settled agents Detour skips for one step (by Detour index), and a hashed grid of every
    // agent's slot to find who is near them: the first slot of each cell, then per slot where it
    // stands and the next slot in its cell.
    struct GridEntry {
        float x = 0.0f;
        float z = 0.0f;
        int next = -1;
    };
    std::vector<int> parked_;
    std::vector<int> cellFirst_;
    std::vector<GridEntry> grid_;
};

} // namespace Platform
