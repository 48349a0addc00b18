// The browser's NavCrowd: Detour's crowd in the page's navigation module (web/navigation.js),
// steered as on the desktop. After each step the agents' positions, velocities, path states and
// next corners are copied back once, so reading them costs no call into the page.
//
// Two things the page's module does not reach: a destination that moved a little is searched
// anew instead of sliding the end of the current path, and the distance left on a partial path
// is measured to the destination rather than to the reachable point nearest it.

#include "platform/nav/NavCrowd.h"

#include "platform/nav/NavMesh.h"
#include "platform/nav/web/NavHandles.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <glm/geometric.hpp>

// clang-format off
EM_JS(int, RanksNavCreateCrowd,
      (int mesh, int capacity, float maxRadius, float velBias, int divs, int rings, int depth), {
          return RanksNavigation.createCrowd(
              mesh, capacity, maxRadius,
              {velBias : velBias, adaptiveDivs : divs, adaptiveRings : rings, adaptiveDepth : depth});
      });
EM_JS(void, RanksNavFreeCrowd, (int crowd), { RanksNavigation.freeCrowd(crowd); });
// Pointers arrive as byte addresses, so `>> 2` turns them into indices of 4-byte floats.
// `Array.from` copies the numbers out, which leaves the page no view into the wasm heap. The ten
// floats read here must match the length and order of DetourParams::values.
EM_JS(int, RanksNavAddAgent, (int crowd, const float* pos, const float* params), {
    const p = Array.from(HEAPF32.subarray(params >> 2, (params >> 2) + 10));
    return RanksNavigation.addAgent(crowd, Array.from(HEAPF32.subarray(pos >> 2, (pos >> 2) + 3)), p);
});
EM_JS(void, RanksNavRemoveAgent, (int crowd, int index), {
    RanksNavigation.crowds[crowd].crowd.removeAgent(index);
});
EM_JS(void, RanksNavUpdateAgent, (int crowd, int index, const float* params), {
    RanksNavigation.updateAgent(crowd, index, Array.from(HEAPF32.subarray(params >> 2, (params >> 2) + 10)));
});
EM_JS(void, RanksNavSetVelocity, (int crowd, int index, const float* v), {
    RanksNavigation.setVelocity(crowd, index, Array.from(HEAPF32.subarray(v >> 2, (v >> 2) + 3)));
});
// Wasm hands a 32-bit value to JavaScript as signed; `ref >>> 0` makes it unsigned again. A
// reference of 0x80000001 would otherwise reach Detour as -2147483647.
EM_JS(int, RanksNavRequestTarget, (int crowd, int index, unsigned ref, const float* pos), {
    const p = Array.from(HEAPF32.subarray(pos >> 2, (pos >> 2) + 3));
    return RanksNavigation.crowds[crowd].crowd.requestMoveTarget(index, ref >>> 0, p) ? 1 : 0;
});
EM_JS(void, RanksNavResetTarget, (int crowd, int index), {
    RanksNavigation.crowds[crowd].crowd.resetMoveTarget(index);
});
// `steering`: five numbers an agent (index, speed cap, flags, range, walls afresh).
EM_JS(void, RanksNavStep, (int crowd, const float* steering, int count, float dt), {
    const s = HEAPF32.subarray(steering >> 2, (steering >> 2) + count * 5);
    for (let i = 0; i < count; ++i)
        RanksNavigation.steer(crowd, s[i * 5], s[i * 5 + 1], s[i * 5 + 2], s[i * 5 + 3], s[i * 5 + 4] !== 0);
    RanksNavigation.crowds[crowd].crowd.update(dt, null);
});
// Copies the listed agents' state into `agents`, at each one's index.
EM_JS(void, RanksNavRead, (int crowd, const int* indices, int count, float* agents), {
    const list = HEAP32.subarray(indices >> 2, (indices >> 2) + count);
    for (let i = 0; i < count; ++i)
        RanksNavigation.read(crowd, list[i], HEAPF32, (agents >> 2) + list[i] * 25);
});
// clang-format on

namespace Platform {

namespace {

// Detour's flags, less its visibility shortcut (see the desktop crowd).
constexpr unsigned kAnticipateTurns = 1, kObstacleAvoidance = 2, kSeparation = 4, kOptimizeTopo = 16;
// 1 + 2 + 4 + 16 = 23; with avoidance masked out, 21 is left.
constexpr unsigned kSteering = kAnticipateTurns | kObstacleAvoidance | kSeparation | kOptimizeTopo;
constexpr int kTargetNone = 0, kTargetValid = 2, kTargetRequesting = 3, kTargetWaitingForQueue = 4,
              kTargetWaitingForPath = 5;
constexpr float kStraightPathEnd = 2.0f;
constexpr float kQueryRadii = 6.0f;   // see the desktop crowd
constexpr float kTouchMargin = 0.25f; // see the desktop crowd
// Detour makes the cells of its proximity grid three times the radius it is given. With agents of
// 0.5 m the crowd is created with 1.0, so the cells are 3 m, the same as the 6 radii an agent
// looks around itself.
constexpr float kGridRadiusScale = kQueryRadii / 3.0f;
// An agent id holds the slot's index plus one in its low 16 bits and the slot's generation above
// them. The plus one keeps 0 free to mean no agent.
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

glm::vec3 Vec(const float* v) {
    return glm::vec3(v[0], v[1], v[2]);
}

// Height is left out, so a distance up a ramp counts only its length on the ground plane.
float FlatDistance(const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dz * dz);
}

// Detour's agent parameters in the order web/navigation.js takes them.
struct DetourParams {
    float values[10];
};

// For a radius of 0.5 the fifth and sixth values come to 3 m and 15 m. Flags travel as a float
// like the rest, which holds such small integers exactly.
DetourParams ToDetour(const NavAgentParams& p) {
    const unsigned flags = p.avoidance ? kSteering : kSteering & ~kObstacleAvoidance;
    return {{p.radius, p.height, p.acceleration, p.speed, p.radius * kQueryRadii, p.radius * 30.0f, 2.0f,
             float(flags), 0.0f, 0.0f}};
}

bool Pending(const dtCrowdAgent& a) {
    const int state = int(a.targetState);
    return state == kTargetRequesting || state == kTargetWaitingForQueue || state == kTargetWaitingForPath;
}

// The agent's state as it is now, after it was added or its parameters were set.
void Read(dtCrowd& crowd, int index, const NavAgentParams& params) {
    // The page adds `index * 25` floats itself, so it must be given the start of the whole array
    // and not this agent's entry. That also ties dtCrowdAgent to a size of 25 floats.
    RanksNavRead(crowd.handle, &index, 1, &crowd.agents[0].npos[0]);
    // Kept equal to the range ToDetour sent, because Step compares against it to decide whether
    // walls must be gathered afresh.
    crowd.agents[index].range = params.radius * kQueryRadii;
}

} // namespace

void NavCrowd::CrowdFree::operator()(dtCrowd* crowd) const {
    RanksNavFreeCrowd(crowd->handle);
    delete crowd;
}

// At least one agent of room and a radius of 0.1 m, whatever the caller or the mesh settings say.
// Over a mesh that is not built no crowd is made, and Add then returns 0.
NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : mesh_(mesh) {
    Rebuild(std::max(1, capacity), std::max(0.1f, mesh.settings().agentRadius));
}

NavCrowd::~NavCrowd() = default;

void NavCrowd::Reserve(int capacity) {
    if (capacity > capacity_) Rebuild(capacity, maxRadius_);
}

// Room and largest radius are fixed when the page's crowd is created, so raising either means
// making a new crowd and moving the agents over. Ids survive, since they name slots and only
// `slot.agent` changes. Position and velocity are carried across, while paths are requested anew.
void NavCrowd::Rebuild(int capacity, float maxRadius) {
    if (!mesh_.IsBuilt()) {
        if (!crowd_) capacity_ = 0;
        return;
    }
    const int handle =
        RanksNavCreateCrowd(mesh_.mesh_->handle, capacity, maxRadius * kGridRadiusScale, 0.5f, 5, 2, 2);
    // When the page makes no crowd, an existing one stays in use with its old capacity and radius.
    if (handle <= 0) {
        if (!crowd_) capacity_ = 0;
        return;
    }
    std::unique_ptr<dtCrowd, CrowdFree> next(new dtCrowd);
    next->handle = handle;
    next->agents.resize(capacity);
    for (Slot& slot : slots_) {
        if (slot.agent < 0) continue;
        // Copied while `slot.agent` still indexes the old crowd; a few lines below it becomes the
        // index in the new one.
        const dtCrowdAgent old = crowd_->agents[slot.agent];
        const DetourParams params = ToDetour(slot.params);
        const int index = RanksNavAddAgent(handle, old.npos, params.values);
        RanksNavSetVelocity(handle, index, old.vel);
        slot.agent = index;
        Read(*next, index, slot.params);
        // Works on `next`, since `crowd_` is still the old crowd, and needs `slot.agent` to be the
        // new index already.
        if (slot.hasDestination) RequestTarget(*next, slot);
    }
    // The old crowd is freed by this assignment, so every agent must have been read from it
    // before.
    crowd_ = std::move(next);
    capacity_ = capacity;
    maxRadius_ = maxRadius;
}

NavCrowd::Slot* NavCrowd::Find(NavAgentId id) {
    return const_cast<Slot*>(static_cast<const NavCrowd*>(this)->Find(id));
}

const NavCrowd::Slot* NavCrowd::Find(NavAgentId id) const {
    // Id 0x00020003 means slot 2 at generation 2. Low bits of zero wrap round to a huge index,
    // which the range check below turns away.
    const std::uint32_t index = (id & kIndexMask) - 1;
    if (id == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (slot.agent < 0 || slot.generation != (id >> kIndexBits)) return nullptr;
    return &slot;
}

const dtCrowdAgent* NavCrowd::Agent(const Slot& slot) const {
    return &crowd_->agents[slot.agent];
}

// The agent starts at the point of the mesh nearest to `position`. Returns 0 when there is no
// crowd, no mesh near enough, no room in the page or no slot number left.
NavAgentId NavCrowd::Add(const glm::vec3& position, const NavAgentParams& params) {
    glm::vec3 start;
    if (!crowd_ || !mesh_.Nearest(position, &start)) return 0;
    // Both rebuilds come before the agent is added, so that it goes straight into the crowd that
    // will be kept. Doubling (64 to 128, say) keeps rebuilds rare as agents are added one by one.
    if (params.radius > maxRadius_) Rebuild(capacity_, params.radius);
    if (count_ >= capacity_) Rebuild(capacity_ * 2, maxRadius_);
    const DetourParams detour = ToDetour(params);
    const int agent = RanksNavAddAgent(crowd_->handle, &start.x, detour.values);
    if (agent < 0) return 0;

    int index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // The index plus one must fit in 16 bits, so 65535 slots is the limit. The page already
        // has the agent by now and must give it up again, or it would walk on with no slot to
        // reach it by.
        if (slots_.size() >= kIndexMask) {
            RanksNavRemoveAgent(crowd_->handle, agent);
            return 0;
        }
        index = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.agent = agent;
    slot.params = params;
    slot.hasDestination = false;
    Read(*crowd_, agent, params);
    ++count_;
    return (static_cast<NavAgentId>(slot.generation) << kIndexBits) | static_cast<NavAgentId>(index + 1);
}

void NavCrowd::Remove(NavAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    RanksNavRemoveAgent(crowd_->handle, slot->agent);
    slot->agent = -1;
    slot->hasDestination = false;
    // Ids handed out earlier for this slot stop matching in Find, so a holder of an old id cannot
    // move the slot's next agent. On wrapping round, the generation skips 0.
    if (++slot->generation == 0) slot->generation = 1;
    freeSlots_.push_back(static_cast<int>(slot - slots_.data()));
    --count_;
}

const NavAgentParams& NavCrowd::Params(NavAgentId id) const {
    // Static, so that an unknown id still yields a reference that outlives the call.
    static const NavAgentParams kNone;
    const Slot* slot = Find(id);
    return slot ? slot->params : kNone;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->params = params;
    // `slot->params` is already the new set, so the rebuild adds the agent with it. The agent's
    // index in the page may change, which is why `slot->agent` is read only afterwards.
    if (params.radius > maxRadius_) {
        Rebuild(capacity_, params.radius);
        slot = Find(id);
    }
    const DetourParams detour = ToDetour(params);
    RanksNavUpdateAgent(crowd_->handle, slot->agent, detour.values);
    crowd_->agents[slot->agent].range = params.radius * kQueryRadii;
}

// Gives a destination back to an agent that was just added anew, by Rebuild or Warp. The crowd is
// a parameter because Rebuild calls this before the new crowd becomes `crowd_`.
void NavCrowd::RequestTarget(dtCrowd& crowd, const Slot& slot) {
    const NavMesh::PolyRef ref = mesh_.Nearest(slot.destination, nullptr);
    if (ref && RanksNavRequestTarget(crowd.handle, slot.agent, ref, &slot.destination.x))
        crowd.agents[slot.agent].targetState = kTargetRequesting;
}

bool NavCrowd::SetDestination(NavAgentId id, const glm::vec3& destination) {
    Slot* slot = Find(id);
    if (!slot) return false;
    // Compared with the point as it was asked for, not the one on the mesh, so setting the same
    // target every frame does not restart the search.
    if (slot->hasDestination && slot->requested == destination) return true;
    glm::vec3 goal;
    const NavMesh::PolyRef ref =
        mesh_.Nearest(slot->hasDestination ? slot->destinationPoly : 0, destination, &goal);
    // With no mesh near the new target, the previous destination stays in force.
    if (!ref) return false;
    slot->hasDestination = true;
    slot->requested = destination;
    slot->destination = goal;
    slot->destinationPoly = ref;
    if (!RanksNavRequestTarget(crowd_->handle, slot->agent, ref, &goal.x)) return false;
    // The page's own state is copied back only after a step; setting it here makes PathPending
    // true at once.
    crowd_->agents[slot->agent].targetState = kTargetRequesting;
    return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->hasDestination = false;
    RanksNavResetTarget(crowd_->handle, slot->agent);
    crowd_->agents[slot->agent].targetState = kTargetNone;
}

// Removes the agent and adds it again at the new place under the same slot, so its id and
// destination hold. The mesh is asked first: a position off it leaves the agent untouched.
bool NavCrowd::Warp(NavAgentId id, const glm::vec3& position) {
    Slot* slot = Find(id);
    glm::vec3 start;
    if (!slot || !mesh_.Nearest(position, &start)) return false;
    RanksNavRemoveAgent(crowd_->handle, slot->agent);
    const DetourParams detour = ToDetour(slot->params);
    slot->agent = RanksNavAddAgent(crowd_->handle, &start.x, detour.values); // the room just freed
    Read(*crowd_, slot->agent, slot->params);
    if (slot->hasDestination) RequestTarget(*crowd_, *slot);
    return true;
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? Vec(Agent(*slot)->npos) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? Vec(Agent(*slot)->vel) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Destination(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->hasDestination ? slot->destination : Position(id);
}

bool NavCrowd::HasDestination(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->hasDestination;
}

bool NavCrowd::HasPath(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->hasDestination && int(Agent(*slot)->targetState) == kTargetValid;
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->hasDestination && Pending(*Agent(*slot));
}

// `known` becomes true only when the corners at hand reach the end of the path. Step brakes on the
// result only then, since otherwise the figure is partly a straight-line guess.
float NavCrowd::Remaining(const Slot& slot, bool* known) const {
    *known = false;
    if (!slot.hasDestination) return 0.0f;
    const dtCrowdAgent& a = *Agent(slot);
    const float* end = &slot.destination.x;
    if (int(a.targetState) != kTargetValid) return FlatDistance(a.npos, end);
    const int corners = int(a.ncorners);
    if (corners == 0) {
        *known = true;
        return FlatDistance(a.npos, end);
    }
    float sum = FlatDistance(a.npos, a.cornerVerts);
    for (int i = 1; i < corners; ++i)
        sum += FlatDistance(&a.cornerVerts[(i - 1) * 3], &a.cornerVerts[i * 3]);
    const float* last = &a.cornerVerts[(corners - 1) * 3];
    *known = (int(a.cornerFlags[corners - 1]) & int(kStraightPathEnd)) != 0;
    // The corners cover just the next stretch of a long path, so the rest is taken as a straight
    // line. With 2 m to the first corner, 3 m to the second and 10 m from there to the
    // destination, the answer is 15 m, or less than the true way if walls intervene.
    if (!*known) sum += FlatDistance(last, end);
    return sum;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Slot* slot = Find(id);
    bool known;
    return slot ? Remaining(*slot, &known) : 0.0f;
}

void NavCrowd::Step(float dt) {
    if (!crowd_ || dt <= 0.0f) return;
    // Braking and steering as on the desktop; the page applies them to every agent, steps the
    // crowd, and the agents' state comes back in one copy.
    std::vector<float>& steering = crowd_->steering;
    std::vector<int>& indices = crowd_->stepped;
    steering.clear();
    indices.clear();
    for (Slot& slot : slots_) {
        if (slot.agent < 0) continue;
        const NavAgentParams& p = slot.params;
        float cap = p.stopped || !slot.hasDestination ? 0.0f : p.speed;
        bool known = false;
        const float remaining = cap > 0.0f ? Remaining(slot, &known) : 0.0f;
        if (known) {
            // The highest speed from which the agent can still stop in `room` is sqrt(2 *
            // acceleration * room). At 8 m/s2 and 0.25 m left that is 2 m/s, and a speed of 3.5
            // m/s is first cut about 0.77 m before the stopping distance.
            const float room = remaining - p.stoppingDistance;
            cap = room <= 0.0f ? 0.0f : std::min(cap, std::sqrt(2.0f * p.acceleration * room));
        }
        const unsigned flags = cap > 0.0f && p.avoidance ? kSteering : kSteering & ~kObstacleAvoidance;
        // A halted agent looks only as far as another could touch it: 0.5 + 0.5 + 0.25 = 1.25 m
        // instead of 3 m. When it sets off again the range grows, and `afresh` is sent for that
        // one step.
        const float range = cap > 0.0f ? p.radius * kQueryRadii : p.radius + maxRadius_ + kTouchMargin;
        float& current = crowd_->agents[slot.agent].range;
        const bool afresh = range > current; // walls gathered again for a wider look
        current = range;
        // Five floats in the order RanksNavStep unpacks them; its stride of 5 must change along
        // with this list.
        steering.insert(steering.end(), {float(slot.agent), cap, float(flags), range, afresh ? 1.0f : 0.0f});
        indices.push_back(slot.agent);
    }
    RanksNavStep(crowd_->handle, steering.data(), int(indices.size()), dt);
    if (!indices.empty())
        RanksNavRead(crowd_->handle, indices.data(), int(indices.size()), &crowd_->agents[0].npos[0]);
}

// The page keeps no list of its own to hold against ours: an agent is run while its index is in
// the room the crowd was made with.
bool NavCrowd::RunsAgent(int agent) const {
    return crowd_ && agent >= 0 && agent < static_cast<int>(crowd_->agents.size());
}

std::string NavCrowd::BackendProblems(int) const {
    // Rebuild sizes `agents` and sets `capacity_` from the same number, so the two agree after
    // every rebuild that succeeds. An empty string means nothing to report.
    if (crowd_ && static_cast<int>(crowd_->agents.size()) != capacity_)
        return "the page's room differs from the crowd's\n";
    return {};
}

} // namespace Platform
