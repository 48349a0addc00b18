#include "platform/nav/NavCrowd.h"

#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/geometric.hpp>

namespace Platform {

namespace {

// No visibility shortcut of the corridor every frame: on the open arenas it never shortened a path
// (the battles came out bit for bit the same without it) yet cost a long raycast per walking
// agent. The topology pass, twice a second, still straightens a corridor that went astray.
constexpr unsigned char kSteering =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
// How far, in its own radii, a moving agent looks for neighbours to steer round: far enough to
// turn aside at full speed, near enough that a melee does not hand it every fighter in reach.
// Four radii, or fewer avoidance samples below, made the crowd a tenth cheaper but moved a
// hundred battles' wins and losing streaks (docs/engine/battle-frame.md).
constexpr float kQueryRadii = 6.0f;
// How far past touching a standing agent looks: more than two agents close in one frame.
constexpr float kTouchMargin = 0.25f;
// Detour cuts its neighbour grid into cells three of the radius given at init wide, so a query
// over kQueryRadii would walk some twenty to forty hashed cells every agent every frame. Giving init a
// radius scaled so one cell spans the query range keeps it to nine at most. The same radius
// widens the box Detour searches when an agent must be put back on the mesh.
constexpr float kGridRadiusScale = kQueryRadii / 3.0f;
// Detour's own timings for walking agents: its topology pass straightens the corridor of the one
// agent longest overdue each step, and its validity pass replans a path that ends short of the
// target once the target has been held this long.
constexpr float kTopologyPeriod = 0.5f;
constexpr float kReplanDelay = 1.0f;
constexpr int kReplanLookahead = 10;
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

glm::vec3 Vec(const float* v) {
    return glm::vec3(v[0], v[1], v[2]);
}

float FlatDistance(const float* a, const float* b) {
    return std::sqrt(dtVdist2DSqr(a, b));
}

dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * kQueryRadii;
    d.pathOptimizationRange = p.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = p.avoidance ? kSteering : kSteering & ~DT_CROWD_OBSTACLE_AVOIDANCE;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

int CellIndex(float v, float perCell) {
    return static_cast<int>(std::floor(v * perCell));
}

std::uint32_t CellHash(int ix, int iz, std::uint32_t mask) {
    return ((static_cast<std::uint32_t>(ix) * 73856093u) ^ (static_cast<std::uint32_t>(iz) * 19349663u)) &
           mask;
}

bool OptimizesTopology(const dtCrowdAgent& a) {
    return a.targetState != DT_CROWDAGENT_TARGET_NONE && a.targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
           (a.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0;
}

// What moving the corridor's target to `goal` comes to when `goal` stands over the polygon `poly`
// the path ends on: Detour's slide along the surface then stops in that very polygon, reaches the
// goal exactly and merges nothing into the path, so only the target changes. False, leaving the
// corridor alone, when the path is not such a one: it ends elsewhere, passes `poly` before its
// end, or is longer than is worth copying.
bool MoveTargetWithinLastPoly(dtPathCorridor& corridor, dtPolyRef poly, const glm::vec3& goal) {
    constexpr int kMaxCopied = 32;
    const int count = corridor.getPathCount();
    if (count == 0 || count > kMaxCopied || corridor.getLastPoly() != poly) return false;
    const dtPolyRef* path = corridor.getPath();
    dtPolyRef copy[kMaxCopied];
    for (int i = 0; i < count - 1; ++i) {
        if (path[i] == poly) return false;
        copy[i] = path[i];
    }
    copy[count - 1] = poly;
    corridor.setCorridor(&goal.x, copy, count);
    return true;
}

bool Pending(const dtCrowdAgent& a) {
    return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

void NavCrowd::CrowdFree::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : mesh_(mesh) {
    Rebuild(std::max(1, capacity), std::max(0.1f, mesh.settings().agentRadius));
}

NavCrowd::~NavCrowd() = default;

void NavCrowd::Reserve(int capacity) {
    if (capacity > capacity_) Rebuild(capacity, maxRadius_);
}

// A fresh Detour crowd of the given size takes over every agent where it stands, with its
// velocity and its destination. Only growth gets here, never a frame.
void NavCrowd::Rebuild(int capacity, float maxRadius) {
    std::unique_ptr<dtCrowd, CrowdFree> next(dtAllocCrowd());
    if (!next || !mesh_.IsBuilt() || !next->init(capacity, maxRadius * kGridRadiusScale, mesh_.mesh_.get())) {
        if (!crowd_) capacity_ = 0; // an empty mesh: agents cannot be added
        return;
    }
    *next->getEditableFilter(0) = *mesh_.filter_;
    // Steering samples: a middle setting between Detour's finest and coarsest (see bench/NavBench).
    dtObstacleAvoidanceParams avoid = *next->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    next->setObstacleAvoidanceParams(0, &avoid);

    for (Slot& slot : slots_) {
        if (slot.agent < 0) continue;
        const dtCrowdAgent* old = crowd_->getAgent(slot.agent);
        const dtCrowdAgentParams params = ToDetour(slot.params);
        const int index = next->addAgent(old->npos, &params);
        dtCrowdAgent* moved = next->getEditableAgent(index);
        dtVcopy(moved->vel, old->vel);
        slot.agent = index;
        slot.position = Vec(moved->npos);
        if (slot.hasDestination) RequestTarget(*next, slot);
    }
    crowd_ = std::move(next);
    capacity_ = capacity;
    maxRadius_ = maxRadius;
    std::size_t cells = 16;
    while (cells < 2 * static_cast<std::size_t>(capacity))
        cells *= 2;
    cellFirst_.assign(cells, -1);
    parked_.reserve(static_cast<std::size_t>(capacity));
}

NavCrowd::Slot* NavCrowd::Find(NavAgentId id) {
    return const_cast<Slot*>(static_cast<const NavCrowd*>(this)->Find(id));
}

const NavCrowd::Slot* NavCrowd::Find(NavAgentId id) const {
    const Slot* slot = Lookup(id);
    assert(slot && "a crowd call named an agent that is gone or was never this crowd's");
    return slot;
}

const NavCrowd::Slot* NavCrowd::Lookup(NavAgentId id) const {
    const std::uint32_t index = (id & kIndexMask) - 1;
    if (id == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (slot.agent < 0 || slot.generation != (id >> kIndexBits)) return nullptr;
    return &slot;
}

const dtCrowdAgent* NavCrowd::Agent(const Slot& slot) const {
    return crowd_->getAgent(slot.agent);
}

void NavCrowd::CopyMotion(Slot& slot) const {
    const dtCrowdAgent* a = Agent(slot);
    slot.position = Vec(a->npos);
    slot.velocity = Vec(a->vel);
}

NavAgentId NavCrowd::Add(const glm::vec3& position, const NavAgentParams& params) {
    glm::vec3 start;
    if (!crowd_ || !mesh_.Nearest(position, &start)) return 0;
    if (params.radius > maxRadius_) Rebuild(capacity_, params.radius);
    if (count_ >= capacity_) Rebuild(capacity_ * 2, maxRadius_);
    const dtCrowdAgentParams detour = ToDetour(params);
    const int agent = crowd_->addAgent(&start.x, &detour);
    if (agent < 0) return 0;

    int index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (slots_.size() >= kIndexMask) {
            crowd_->removeAgent(agent);
            return 0;
        }
        index = static_cast<int>(slots_.size());
        slots_.emplace_back();
        grid_.emplace_back();
        freeSlots_.reserve(slots_.capacity()); // room for every slot: no growth per removal
    }
    Slot& slot = slots_[index];
    slot.agent = agent;
    slot.params = params;
    slot.hasDestination = false;
    slot.renewed = true;
    CopyMotion(slot);
    ++count_;
    return (static_cast<NavAgentId>(slot.generation) << kIndexBits) | static_cast<NavAgentId>(index + 1);
}

void NavCrowd::Remove(NavAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    crowd_->removeAgent(slot->agent);
    slot->agent = -1;
    slot->hasDestination = false;
    if (++slot->generation == 0) slot->generation = 1;
    freeSlots_.push_back(static_cast<int>(slot - slots_.data()));
    --count_;
}

const NavAgentParams& NavCrowd::Params(NavAgentId id) const {
    static const NavAgentParams kNone;
    const Slot* slot = Find(id);
    return slot ? slot->params : kNone;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->params = params;
    slot->renewed = true;
    if (params.radius > maxRadius_) {
        Rebuild(capacity_, params.radius);
        slot = Find(id);
    }
    const dtCrowdAgentParams detour = ToDetour(params);
    crowd_->updateAgentParameters(slot->agent, &detour);
}

void NavCrowd::RequestTarget(dtCrowd& crowd, const Slot& slot) {
    dtPolyRef ref = mesh_.Nearest(slot.destination, nullptr);
    if (ref) crowd.requestMoveTarget(slot.agent, ref, &slot.destination.x);
}

bool NavCrowd::SetDestination(NavAgentId id, const glm::vec3& destination) {
    Slot* slot = Find(id);
    if (!slot) return false;
    if (slot->hasDestination && slot->requested == destination) return true;
    glm::vec3 goal;
    bool overHint = false;
    const dtPolyRef ref =
        mesh_.Nearest(slot->hasDestination ? slot->destinationPoly : 0, destination, &goal, &overHint);
    if (!ref) return false;
    slot->hasDestination = true;
    slot->renewed = true;
    slot->requested = destination;
    slot->destination = goal;
    slot->destinationPoly = ref;

    // A goal that moved a little, as a followed target does from frame to frame, slides the end of
    // the current path along the mesh; only a goal that got away needs a new search.
    dtCrowdAgent* agent = crowd_->getEditableAgent(slot->agent);
    const float reach = std::max(1.0f, slot->params.radius * 4.0f);
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID && !agent->partial &&
        dtVdist2DSqr(agent->targetPos, &goal.x) < reach * reach) {
        if ((overHint && MoveTargetWithinLastPoly(agent->corridor, ref, goal)) ||
            (agent->corridor.moveTargetPosition(&goal.x, mesh_.query_.get(), crowd_->getFilter(0)) &&
             dtVdist2DSqr(agent->corridor.getTarget(), &goal.x) < 1e-6f)) {
            agent->targetRef = agent->corridor.getLastPoly();
            dtVcopy(agent->targetPos, &goal.x);
            return true;
        }
    }
    return crowd_->requestMoveTarget(slot->agent, ref, &goal.x);
}

void NavCrowd::ResetPath(NavAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    slot->hasDestination = false;
    slot->renewed = true;
    crowd_->resetMoveTarget(slot->agent);
}

bool NavCrowd::Warp(NavAgentId id, const glm::vec3& position) {
    Slot* slot = Find(id);
    glm::vec3 start;
    if (!slot || !mesh_.Nearest(position, &start)) return false;
    // Out and back in: Detour's own way to put an agent somewhere new with a clean corridor.
    crowd_->removeAgent(slot->agent);
    const dtCrowdAgentParams detour = ToDetour(slot->params);
    slot->agent = crowd_->addAgent(&start.x, &detour); // the room just freed
    slot->renewed = true;
    CopyMotion(*slot);
    if (slot->hasDestination) RequestTarget(*crowd_, *slot);
    return true;
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->position : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->velocity : glm::vec3(0.0f);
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
    return slot && slot->hasDestination && Agent(*slot)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->hasDestination && Pending(*Agent(*slot));
}

float NavCrowd::Remaining(const Slot& slot, bool* known) const {
    *known = false;
    if (!slot.hasDestination) return 0.0f;
    const dtCrowdAgent& a = *Agent(slot);
    if (a.targetState != DT_CROWDAGENT_TARGET_VALID) return FlatDistance(a.npos, &slot.destination.x);
    const float* end = a.corridor.getTarget(); // the reachable point nearest the destination
    if (a.ncorners == 0) {
        *known = true;
        return FlatDistance(a.npos, end);
    }
    float sum = FlatDistance(a.npos, a.cornerVerts);
    for (int i = 1; i < a.ncorners; ++i)
        sum += FlatDistance(&a.cornerVerts[(i - 1) * 3], &a.cornerVerts[i * 3]);
    const float* last = &a.cornerVerts[(a.ncorners - 1) * 3];
    *known = (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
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
    // Braking: the top speed from which the agent can still halt at its stopping distance. An
    // agent that wants to stand still skips the costly steering samples; the crowd's separation
    // still pushes it aside.
    for (Slot& slot : slots_) {
        if (slot.agent < 0) continue;
        dtCrowdAgent* a = crowd_->getEditableAgent(slot.agent);
        const NavAgentParams& p = slot.params;
        float cap = p.stopped || !slot.hasDestination ? 0.0f : p.speed;
        bool known = false;
        const float remaining = cap > 0.0f ? Remaining(slot, &known) : 0.0f;
        if (known) {
            const float room = remaining - p.stoppingDistance;
            cap = room <= 0.0f ? 0.0f : std::min(cap, std::sqrt(2.0f * p.acceleration * room));
        }
        a->params.maxSpeed = cap;
        a->params.updateFlags =
            cap > 0.0f && p.avoidance ? kSteering : kSteering & ~DT_CROWD_OBSTACLE_AVOIDANCE;
        // A standing agent neither steers nor separates (its speed cap clamps both to nothing):
        // its neighbours only push it out of overlaps, so it looks just beyond touching range.
        // Setting off again it looks far and gathers its walls afresh.
        const float range = cap > 0.0f ? p.radius * kQueryRadii : p.radius + maxRadius_ + kTouchMargin;
        if (range > a->params.collisionQueryRange) a->boundary.reset();
        a->params.collisionQueryRange = range;
        slot.settled = cap == 0.0f && !slot.renewed && a->state == DT_CROWDAGENT_STATE_WALKING &&
                       !Pending(*a) && a->vel[0] == 0.0f && a->vel[1] == 0.0f && a->vel[2] == 0.0f;
        slot.renewed = false;
    }
    Park(dt);
    crowd_->update(dt, nullptr);
    Unpark();
    for (Slot& slot : slots_)
        if (slot.agent >= 0) CopyMotion(slot);
}

// A settled agent with nobody moving near it and nobody overlapping it would come out of Detour's
// step just as it went in: its speed cap holds it, no push reaches it. Detour skips every agent
// that is not walking but still lists it as everyone's neighbour, so walking agents keep steering
// round it and are pushed out of it, while it costs no corridor, corner or neighbour work. An
// agent moving within touching range of it, even one only being pushed, lets it be pushed too.
void NavCrowd::Park(float dt) {
    const float perCell = 1.0f / (2.0f * maxRadius_ + kTouchMargin); // a cell spans the farthest reach
    const auto mask = static_cast<std::uint32_t>(cellFirst_.size() - 1);
    std::fill(cellFirst_.begin(), cellFirst_.end(), -1);
    bool anySettled = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].agent < 0) continue;
        anySettled = anySettled || slots_[i].settled;
        const glm::vec3& p = slots_[i].position;
        int& first = cellFirst_[CellHash(CellIndex(p.x, perCell), CellIndex(p.z, perCell), mask)];
        grid_[i] = {p.x, p.z, first};
        first = static_cast<int>(i);
    }
    if (!anySettled) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.agent < 0 || !slot.settled) continue;
        const GridEntry& at = grid_[i];
        const int ix = CellIndex(at.x, perCell);
        const int iz = CellIndex(at.z, perCell);
        bool alone = true;
        for (int dz = -1; dz <= 1 && alone; ++dz) {
            for (int dx = -1; dx <= 1 && alone; ++dx) {
                for (int j = cellFirst_[CellHash(ix + dx, iz + dz, mask)]; j >= 0; j = grid_[j].next) {
                    if (static_cast<std::size_t>(j) == i) continue;
                    const Slot& other = slots_[j];
                    const float touch = slot.params.radius + other.params.radius;
                    const float reach = other.settled ? touch : touch + kTouchMargin;
                    const float ox = grid_[j].x - at.x;
                    const float oz = grid_[j].z - at.z;
                    if (ox * ox + oz * oz <= reach * reach) {
                        alone = false;
                        break;
                    }
                }
            }
        }
        if (alone) parked_.push_back(slot.agent);
    }
    if (parked_.empty()) return;

    // A parked agent keeps Detour's time as if walking, and one whose turn comes up now walks
    // after all, so parking never changes whose corridor is straightened or replanned when.
    int due = -1; // Detour's pick: the first of the longest overdue
    float longest = 0.0f;
    for (int i = 0, n = crowd_->getAgentCount(); i < n; ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        if (!a->active || a->state != DT_CROWDAGENT_STATE_WALKING || !OptimizesTopology(*a)) continue;
        const float waited = a->topologyOptTime + dt;
        if (waited >= kTopologyPeriod && (due < 0 || waited > longest)) {
            due = i;
            longest = waited;
        }
    }
    std::size_t kept = 0;
    for (int agent : parked_) {
        dtCrowdAgent* a = crowd_->getEditableAgent(agent);
        const float held = a->targetReplanTime + dt;
        const bool replans = a->targetState == DT_CROWDAGENT_TARGET_VALID && held > kReplanDelay &&
                             a->corridor.getPathCount() < kReplanLookahead &&
                             a->corridor.getLastPoly() != a->targetRef;
        if (agent == due || replans) continue;
        a->targetReplanTime = held;
        if (OptimizesTopology(*a)) a->topologyOptTime += dt;
        a->state = DT_CROWDAGENT_STATE_INVALID;
        parked_[kept++] = agent;
    }
    parked_.resize(kept);
}

void NavCrowd::Unpark() {
    for (int agent : parked_)
        crowd_->getEditableAgent(agent)->state = DT_CROWDAGENT_STATE_WALKING;
    parked_.clear();
}

bool NavCrowd::RunsAgent(int agent) const {
    return crowd_ && crowd_->getAgent(agent)->active;
}

std::string NavCrowd::BackendProblems(int live) const {
    if (!crowd_) return {};
    std::string problems;
    if (crowd_->getAgentCount() != capacity_) problems += "Detour's room differs from the crowd's\n";
    int active = 0;
    for (int a = 0; a < crowd_->getAgentCount(); ++a)
        active += crowd_->getAgent(a)->active ? 1 : 0;
    if (active != live)
        problems +=
            "Detour runs " + std::to_string(active) + " agents, the crowd " + std::to_string(live) + "\n";
    return problems;
}

} // namespace Platform
