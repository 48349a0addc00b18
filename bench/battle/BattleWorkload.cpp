// A battle-shaped workload on the engine: N soldiers a side on a 60 x 60 m field, fronts 30 m apart,
// 20 simulated seconds of 1/60 s frames (physics every 0.02 s). A soldier is a kinematic capsule
// body with a 3 m newcomer sphere, four hit-box triggers and a weapon trigger switched on for each
// 0.3 s swing. Prints simulated seconds per wall second for each army size and mode, and how the
// cost of one soldier grows from 50 to 500 a side.
//   battle_workload [--sides 10,50,200,500] [--modes tuned,gridsense,nophys] [--seconds 20] [--verbose]
// Modes: tuned (per-side layers and a collision matrix), naive (everything collides, callbacks
// filter), gridsense (enemies sensed by a grid of the workload's own instead of trigger spheres),
// nophys (no colliders at all: the engine's floor without physics).
#include "HeapCount.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sequence.h"
#include "platform/view/Animator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace P = Platform;
using Clock = std::chrono::steady_clock;

namespace {

// Times a synthetic two-army battle once for each requested army size and mode, then prints a
// table of costs. For each run, main calls RunBattle, which makes a fresh Run and engine, has
// BuildBattle fill the scene, and steps it at a fixed frame length. Battle keeps a grid of
// positions that soldiers read to pick a target and keep their distance. Enemies in range are
// counted either by Sensor trigger callbacks or by Battle::FixedUpdate, and that count is one of
// the conditions for a swing. The components hold pointers to the one Run and add to its Stats,
// which RunBattle samples when the melee part begins and again at the end.
enum class Mode { Tuned, Naive, GridSense, NoPhysics };

// Gives the spelling that --modes accepts, so the table headings can be typed back as options. A
// new mode needs an entry here and in the map of names in main.
const char* ModeName(Mode m) {
    switch (m) {
    case Mode::Tuned:
        return "tuned";
    case Mode::Naive:
        return "naive";
    case Mode::GridSense:
        return "gridsense";
    case Mode::NoPhysics:
        return "nophys";
    }
    return "?";
}

// Metres, seconds and metres per second. kReach must stay above kStop: a soldier stops advancing
// 1.0 m from its target and may strike below 1.3 m, so one that has halted can still swing.
constexpr float kSpeed = 3.5f, kStop = 1.0f, kReach = 1.3f, kSwing = 0.3f, kPersonal = 0.8f;

// The sense counts depend on the mode. With trigger spheres they count each callback before any
// test for an enemy, while the grid counts only enemies within range.
struct Stats {
    long long strikes = 0, hits = 0, senseEnter = 0, senseStay = 0, hitBoxEnter = 0;
    long long steps = 0;
};

// What one run shares between its components.
struct Run {
    Mode mode = Mode::Tuned;
    Stats stats;
    // The layers the workload was first written with; this engine has no fixed table.
    int playerLayer = 8, enemyLayer = 7;
    int weaponsLayer = 9;

    // True for gridsense and nophys as well: every mode but naive gets separate layers per side
    // and the collision matrix.
    bool Tuned() const { return mode != Mode::Naive; }
    bool NoPhysics() const { return mode == Mode::NoPhysics; }
    // Includes nophys, which has no spheres to report newcomers. Without the grid its
    // enemiesInRange would stay 0 and nobody would swing.
    bool GridSense() const { return mode == Mode::GridSense || mode == Mode::NoPhysics; }
    int BodyLayer(int side) const { return side == 0 ? playerLayer : enemyLayer; }
    // Outside naive mode, sense, hit-box and weapon layers are numbered in pairs by side: 10 and
    // 11, 12 and 13, 14 and 15. In naive mode, sense volumes and hit boxes share the body's layer
    // and both sides' weapons share one, so the callbacks have to tell them apart.
    int SenseLayer(int side) const { return Tuned() ? 10 + side : BodyLayer(side); }
    int HitLayer(int side) const { return Tuned() ? 12 + side : BodyLayer(side); }
    int WeaponLayer(int side) const { return Tuned() ? 14 + side : weaponsLayer; }
};

class Soldier;

// A uniform grid of soldier positions per side, rebuilt every frame: nearest enemy, neighbours.
class Battle final : public P::Component {
public:
    static constexpr float kCell = 2.0f;
    static constexpr int kDim = 40; // 80 m
    Run* run = nullptr;
    // These arrays run in parallel: for side s, entry i of soldiers, pos and next belongs to the
    // same soldier. Nothing is removed during a run, so an index held as a target stays valid.
    std::vector<Soldier*> soldiers[2];
    std::vector<glm::vec3> pos[2];
    // Linked lists held in arrays. head gives the first soldier index of a cell, next the one
    // after it in that cell, and -1 ends the list.
    std::vector<int> head[2], next[2];

    // Maps a coordinate to a column or row, with the field centred on zero: -15 gives (-15 + 40) /
    // 2 = 12.5, so cell 12. Positions beyond the grid are clamped into the border cells, which
    // keeps the array index valid.
    static int Cell(float v) {
        return std::clamp(static_cast<int>((v + kDim * kCell * 0.5f) / kCell), 0, kDim - 1);
    }
    void Rebuild();
    void Update() override { Rebuild(); }
    void FixedUpdate() override;
    // Searches square rings of cells outwards from p and returns an index into that side's arrays,
    // or -1 if the side has no soldiers. Distances are horizontal and use the positions of the
    // last Rebuild.
    int Nearest(int side, glm::vec3 p) const {
        const int cx = Cell(p.x), cz = Cell(p.z);
        int best = -1;
        float bestD2 = 1e30f;
        for (int k = 0; k < kDim; ++k) {
            for (int z = cz - k; z <= cz + k; ++z)
                for (int x = cx - k; x <= cx + k; ++x) {
                    // Keeps only the rim of the square, since the inner cells were searched with
                    // smaller k.
                    if (z != cz - k && z != cz + k && x != cx - k && x != cx + k) continue;
                    if (x < 0 || z < 0 || x >= kDim || z >= kDim) continue;
                    for (int i = head[side][z * kDim + x]; i >= 0; i = next[side][i]) {
                        const glm::vec3 d = pos[side][i] - p;
                        const float d2 = d.x * d.x + d.z * d.z;
                        if (d2 < bestD2) bestD2 = d2, best = i;
                    }
                }
            // A cell not yet searched lies at least k * kCell from p, so a nearer soldier is
            // impossible once the best is within that. An enemy 3 m away found in ring 1 does not
            // end the search (9 > 4), because a closer one may sit in ring 2; after ring 2 it does
            // (9 <= 16).
            if (best >= 0 && bestD2 <= (k * kCell) * (k * kCell)) break;
        }
        return best;
    }
    // Visits the 3 x 3 cells about p, which inside the grid covers at least kCell (2 m) in each
    // direction. The callback also gets soldiers farther off, and the caller itself, so it must
    // filter by distance and index. A personal distance above 2 m would need more cells.
    template <class F> void Around(int side, glm::vec3 p, F&& f) const {
        const int cx = Cell(p.x), cz = Cell(p.z);
        for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, kDim - 1); ++z)
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, kDim - 1); ++x)
                for (int i = head[side][z * kDim + x]; i >= 0; i = next[side][i])
                    f(i, pos[side][i]);
    }
};

class HitBox final : public P::Component {
public:
    Run* run = nullptr;
    int side = 0, type = 0;
    void OnTriggerEnter(P::Collider&) override { ++run->stats.hitBoxEnter; }
};

class Weapon final : public P::Component {
public:
    Run* run = nullptr;
    int side = 0;
    // Counts hit boxes entered, not enemies struck: one swing through an enemy's arm and hips can
    // add two.
    void OnTriggerEnter(P::Collider& other) override {
        if (auto* hb = other.gameObject().GetComponent<HitBox>(); hb && hb->side != side) ++run->stats.hits;
    }
};

class Soldier final : public P::Component {
public:
    Run* run = nullptr;
    int side = 0, index = 0;
    Battle* battle = nullptr;
    P::Animator* anim = nullptr;
    P::Collider* weapon = nullptr;
    P::GameObject* arm = nullptr;
    // target indexes the other side's arrays in Battle, with -1 for none. enemiesInRange is
    // written by Sensor or by Battle::FixedUpdate, depending on the mode.
    int target = -1, enemiesInRange = 0;
    float retarget = 0.0f;
    double nextStrike = 0.0, lastSeen = 0.0;
    bool swinging = false;
    // Enemy indices seen in the previous physics step, in ascending order, as the merge in
    // Battle::FixedUpdate requires.
    std::vector<int> inSense; // gridsense only

    // A coroutine that suspends after each arm pose, so one swing spans many frames. The weapon
    // trigger is enabled only between its start and end, and swinging keeps Update from starting a
    // second swing meanwhile.
    P::Sequence Swing() {
        swinging = true;
        ++run->stats.strikes;
        anim->SetTrigger("Attack");
        if (weapon) weapon->SetEnabled(true);
        // The arm turns from -70 degrees towards +70 in proportion to elapsed time: at t = 0.15 s
        // it points straight ahead.
        for (float t = 0.0f; t < kSwing; t += time().frameDelta) {
            arm->transform.SetLocalRotation(
                glm::angleAxis(glm::radians(-70.0f + 140.0f * t / kSwing), glm::vec3(0, 1, 0)));
            co_await P::Wait(0.0f);
        }
        if (weapon) weapon->SetEnabled(false);
        arm->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
        swinging = false;
    }

    // Picks a target, steers towards it with separation from neighbours, moves the transform
    // directly and perhaps starts a swing. Neighbours and target are read from the grid rather
    // than from live transforms.
    void Update() override {
        const float dt = time().deltaTime;
        P::Transform& t = transform();
        glm::vec3 p = t.position();
        retarget -= dt;
        // The ring search runs at most about twice a second for a soldier with a target; between
        // searches it follows the same index, whose position is refreshed by Rebuild.
        if (target < 0 || retarget <= 0.0f) {
            target = battle->Nearest(1 - side, p);
            retarget = 0.5f;
        }
        if (target < 0) return;
        glm::vec3 to = battle->pos[1 - side][target] - p;
        to.y = 0.0f;
        const float d = glm::length(to);
        // The threshold avoids dividing by zero when soldier and target coincide; the zero
        // direction then also skips the rotation below.
        const glm::vec3 dir = d > 1e-3f ? to / d : glm::vec3(0.0f);
        // Separation from everybody closer than kPersonal; an ally right ahead holds us back (ranks queue).
        glm::vec3 sep(0.0f);
        bool blocked = false;
        glm::vec3 ahead(0.0f);
        for (int s = 0; s < 2; ++s)
            battle->Around(s, p, [&](int j, glm::vec3 q) {
                if (s == side && j == index) return;
                glm::vec3 off = p - q;
                off.y = 0.0f;
                const float l = std::sqrt(off.x * off.x + off.z * off.z);
                // Coincident soldiers give no direction to push along, and normalising would
                // divide by zero.
                if (l < 1e-4f || l >= kPersonal) return;
                // The push grows linearly as the gap closes: at 0.4 m the weight is (0.8 - 0.4) /
                // 0.8 = 0.5, which later becomes half of kSpeed.
                sep += off / l * ((kPersonal - l) / kPersonal);
                // off points from the neighbour to this soldier, so a dot product below -0.5 means
                // an ally within 60 degrees of the heading. Enemies push but do not block.
                if (s == side && glm::dot(off / l, dir) < -0.5f) blocked = true, ahead += off;
            });
        glm::vec3 vel(0.0f);
        if (d > kStop) {
            if (!blocked) {
                vel = dir * kSpeed;
            } else { // step aside, away from the allies in the way, to find a gap in the line
                // The horizontal perpendicular of dir: a soldier heading along +z gets +x.
                const glm::vec3 across(dir.z, 0.0f, -dir.x);
                const float lean = glm::dot(ahead, across);
                // Steps towards the side it already leans to. With an ally exactly ahead lean is
                // 0, and odd and even indices go opposite ways so that a file of soldiers does not
                // all shift together.
                const float sign = lean > 0.0f ? 1.0f : (lean < 0.0f ? -1.0f : (index % 2 ? 1.0f : -1.0f));
                vel = across * (sign * 0.5f * kSpeed);
            }
        }
        vel += sep * kSpeed;
        // Advance and separation together can exceed the top speed, so the sum is scaled back to
        // kSpeed with its direction kept.
        if (const float s = glm::length(vel); s > kSpeed) vel *= kSpeed / s;
        p += vel * dt;
        t.SetPosition(p);
        if (d > 1e-3f) t.SetRotation(glm::quatLookAtLH(dir, glm::vec3(0, 1, 0)));
        anim->SetFloat("Speed", glm::length(vel), 0.1f, dt);
        // Needs both a sensed enemy and the chosen target within reach. The next strike time is
        // drawn 1 to 2 s after this one starts, which spreads the swings over time.
        if (!swinging && enemiesInRange > 0 && d < kReach && time().time >= nextStrike) {
            nextStrike = time().time + engine().random().Range(1.0f, 2.0f);
            StartSequence(Swing());
        }
    }
};

// What an engine-side newcomer volume costs when the workload does it itself: per step, per
// soldier, the enemy bodies within sense radius + body radius, with enter/stay/exit from the
// previous step's sorted list.
void Battle::FixedUpdate() {
    if (!run->GridSense()) return;
    // Keeps its capacity between calls, so once grown it adds nothing to the allocations being
    // measured.
    static std::vector<int> now;
    constexpr float r = 3.0f + 0.3f;
    for (int s = 0; s < 2; ++s)
        for (Soldier* me : soldiers[s]) {
            const glm::vec3 p = me->transform().localPosition();
            now.clear();
            // Two cells each way cover at least 4 m, enough for the 3.3 m radius; one cell would
            // guarantee only 2 m.
            const int cx = Cell(p.x), cz = Cell(p.z);
            for (int z = std::max(cz - 2, 0); z <= std::min(cz + 2, kDim - 1); ++z)
                for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, kDim - 1); ++x)
                    for (int i = head[1 - s][z * kDim + x]; i >= 0; i = next[1 - s][i]) {
                        const glm::vec3 d = pos[1 - s][i] - p;
                        if (d.x * d.x + d.z * d.z < r * r) now.push_back(i);
                    }
            // The cell walk yields indices in cell order, and the merge below needs them
            // ascending.
            std::sort(now.begin(), now.end());
            std::vector<int>& before = me->inSense;
            size_t a = 0, b = 0;
            // Walks both sorted lists at once. With before = 2, 5 and now = 5, 7, index 2 is an
            // exit, 5 a stay and 7 an enter. The tests for an exhausted list come first, so
            // neither list is read past its end.
            while (a < before.size() || b < now.size()) {
                if (b == now.size() || (a < before.size() && before[a] < now[b])) {
                    ++a; // exit
                } else if (a == before.size() || now[b] < before[a]) {
                    ++run->stats.senseEnter; // enter
                    ++b;
                } else {
                    ++run->stats.senseStay;
                    me->lastSeen = time().time;
                    ++a;
                    ++b;
                }
            }
            me->enemiesInRange = static_cast<int>(now.size());
            before.assign(now.begin(), now.end());
        }
}

// Refills the grid in time linear in the soldiers, pushing each one onto the front of its cell's
// list. If 0 and 3 share a cell, head holds 3, next[3] is 0 and next[0] is -1. The old head must
// be saved in next before it is overwritten.
void Battle::Rebuild() {
    for (int s = 0; s < 2; ++s) {
        head[s].assign(kDim * kDim, -1);
        next[s].resize(soldiers[s].size());
        pos[s].resize(soldiers[s].size());
        for (size_t i = 0; i < soldiers[s].size(); ++i) {
            const glm::vec3 p = soldiers[s][i]->transform().localPosition();
            pos[s][i] = p;
            int& h = head[s][Cell(p.z) * kDim + Cell(p.x)];
            next[s][i] = h;
            h = static_cast<int>(i);
        }
    }
}

class Sensor final : public P::Component {
public:
    Run* run = nullptr;
    Soldier* owner = nullptr;
    // The trigger test matters in naive mode, where enemy hit boxes and sense spheres carry the
    // same layer as the enemy body and would otherwise be counted as soldiers.
    bool IsEnemyBody(const P::Collider& c) const {
        return !c.isTrigger && c.gameObject().layer == run->BodyLayer(1 - owner->side);
    }
    void OnTriggerEnter(P::Collider& other) override {
        ++run->stats.senseEnter;
        if (IsEnemyBody(other)) ++owner->enemiesInRange;
    }
    void OnTriggerStay(P::Collider& other) override {
        ++run->stats.senseStay;
        if (IsEnemyBody(other)) owner->lastSeen = time().time;
    }
    // Must apply the same filter as the enter callback, or enemiesInRange would drift from the
    // number of enemies inside.
    void OnTriggerExit(P::Collider& other) override {
        if (IsEnemyBody(other)) --owner->enemiesInRange;
    }
};

// Counts the steps and the physics events of each (the world holds the last step's).
class StepCounter final : public P::Component {
public:
    Run* run = nullptr;
    long long enter = 0, stay = 0, exit = 0;
    void FixedUpdate() override {
        ++run->stats.steps;
        // On the first call no earlier step has left events to read. From then on each call adds
        // the events of the step before it.
        if (run->stats.steps == 1) return;
        for (const P::ContactEvent& e : P::PhysicsSystem::Of(scene()).world().Events())
            (e.phase == P::ContactEvent::Phase::Enter  ? enter
             : e.phase == P::ContactEvent::Phase::Stay ? stay
                                                       : exit)++;
    }
};

// Returns null in nophys mode, so callers test the result before setting the shape.
template <class C> C* AddCollider(Run& run, P::GameObject& o, bool trigger) {
    if (run.NoPhysics()) return nullptr;
    C& c = o.AddComponent<C>();
    c.isTrigger = trigger;
    return &c;
}

// The returned function holds run and battle by reference, so both must be alive when it is
// instantiated; side and index are copied.
P::Template SoldierTemplate(Run& run, Battle& battle, int side, int index) {
    return [&run, &battle, side, index](P::GameObject& root) {
        P::Scene& scene = root.scene();
        root.name = "Soldier";
        root.layer = run.BodyLayer(side);
        if (!run.NoPhysics()) {
            auto& rb = root.AddComponent<P::Rigidbody>();
            // Soldier::Update sets positions itself, so the body must not be driven by forces or
            // gravity.
            rb.isKinematic = true;
            rb.useGravity = false;
        }
        if (auto* capsule = AddCollider<P::CapsuleCollider>(run, root, false)) {
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            capsule->center = {0.0f, 0.9f, 0.0f}; // feet at the origin, as the game's soldier templates do
        }
        auto& anim = root.AddComponent<P::Animator>();
        auto& soldier = root.AddComponent<Soldier>();
        soldier.run = &run;
        soldier.side = side;
        soldier.index = index;
        soldier.battle = &battle;
        soldier.anim = &anim;

        P::GameObject& sense = scene.CreateObject("Sense", &root);
        sense.layer = run.SenseLayer(side);
        sense.transform.SetLocalPosition({0.0f, 0.9f, 0.0f});
        if (!run.GridSense()) {
            // The result needs no null check here: nophys counts as grid sensing and never enters
            // this branch.
            AddCollider<P::SphereCollider>(run, sense, true)->radius = 3.0f;
            auto& sensor = sense.AddComponent<Sensor>();
            sensor.run = &run;
            sensor.owner = &soldier;
        }

        struct Zone {
            const char* name;
            int type;
            bool sphere;
            glm::vec3 at, size;
        };
        // For the sphere, only the first component of size is used, as the radius; the boxes use
        // all three as edge lengths.
        const Zone zones[] = {{"Head", 0, true, {0, 1.6f, 0}, {0.15f, 0, 0}},
                              {"Hips", 1, false, {0, 1.05f, 0}, {0.42f, 0.4f, 0.26f}},
                              {"Arm", 2, false, {-0.3f, 1.2f, 0}, {0.12f, 0.5f, 0.12f}},
                              {"Leg", 3, false, {0, 0.45f, 0}, {0.3f, 0.8f, 0.2f}}};
        for (const Zone& z : zones) {
            P::GameObject& o = scene.CreateObject(z.name, &root);
            o.layer = run.HitLayer(side);
            o.transform.SetLocalPosition(z.at);
            if (z.sphere) {
                if (auto* c = AddCollider<P::SphereCollider>(run, o, true)) c->radius = z.size.x;
            } else if (auto* c = AddCollider<P::BoxCollider>(run, o, true)) {
                c->size = z.size;
            }
            auto& hb = o.AddComponent<HitBox>();
            hb.run = &run;
            hb.side = side;
            hb.type = z.type;
        }
        P::GameObject& arm = scene.CreateObject("WeaponArm", &root);
        arm.transform.SetLocalPosition({0.3f, 1.35f, 0.0f});
        P::GameObject& blade = scene.CreateObject("Weapon", &arm);
        blade.layer = run.WeaponLayer(side);
        blade.transform.SetLocalPosition({0.0f, 0.0f, 0.5f});
        if (auto* wc = AddCollider<P::BoxCollider>(run, blade, true)) {
            wc->size = {0.06f, 0.06f, 0.9f};
            wc->SetEnabled(false); // only while swinging
            soldier.weapon = wc;
        }
        auto& weapon = blade.AddComponent<Weapon>();
        weapon.run = &run;
        weapon.side = side;
        soldier.arm = &arm;
    };
}

void BuildBattle(Run& run, P::Scene& scene, int n) {
    P::PhysicsWorld& world = P::PhysicsSystem::Of(scene).world();
    // Clears all pairs among the eight layers first, then allows just three kinds: sense volume
    // with enemy body, weapon with enemy hit box, and body with body. A soldier's weapon therefore
    // never meets hit boxes of its own side.
    if (run.Tuned()) {
        const int layers[] = {run.BodyLayer(0), run.BodyLayer(1), 10, 11, 12, 13, 14, 15};
        for (int a : layers)
            for (int b : layers)
                world.SetLayerCollision(a, b, false);
        for (int s = 0; s < 2; ++s) {
            world.SetLayerCollision(run.SenseLayer(s), run.BodyLayer(1 - s), true);
            world.SetLayerCollision(run.WeaponLayer(s), run.HitLayer(1 - s), true);
            world.SetLayerCollision(run.BodyLayer(s), run.BodyLayer(s), true);
        }
        world.SetLayerCollision(run.BodyLayer(0), run.BodyLayer(1), true);
    }
    scene.CreateObject("Steps").AddComponent<StepCounter>().run = &run;
    auto& battle = scene.CreateObject("Battle").AddComponent<Battle>();
    battle.run = &run;
    const int perRow = std::min(n, 50);
    const float spacing = 1.0f;
    for (int side = 0; side < 2; ++side) {
        const float front = side == 0 ? -15.0f : 15.0f, back = side == 0 ? -1.0f : 1.0f;
        const glm::quat facing = P::EulerToQuat({0.0f, side == 0 ? 0.0f : 180.0f, 0.0f});
        for (int i = 0; i < n; ++i) {
            const int row = i / perRow, col = i % perRow;
            // Centres a short last row too: with n = 120 the third row holds 20 soldiers, at x
            // from -9.5 to 9.5. Later rows stand farther from the enemy, so 500 a side fill z from
            // 15 to 24 on each side.
            const int inRow = std::min(perRow, n - row * perRow);
            const glm::vec3 at((col - (inRow - 1) * 0.5f) * spacing, 0.0f, front + back * row * spacing);
            P::GameObject& o = scene.Instantiate(SoldierTemplate(run, battle, side, i), at, facing);
            // The position in this list must equal the index given to the template, because
            // Soldier::Update recognises itself among its neighbours by that number.
            battle.soldiers[side].push_back(o.GetComponent<Soldier>());
        }
    }
    // Fills the grid before the first frame: until then head is empty, and a lookup by a soldier
    // or a physics step would read outside it.
    battle.Rebuild();
}

struct Result {
    double total = 0;          // simulated s per wall s, the whole run
    double melee = 0;          // the same once the fronts have met (from 5 s)
    double usPerSoldier = 0;   // wall microseconds per soldier per simulated second, in melee
    double eventsPerStep = 0;  // physics events per step, in melee
    double allocsPerFrame = 0; // operator new calls per frame, in melee
    Stats stats;
};

Result RunBattle(int n, Mode mode, double seconds) {
    // Declared before the engine, so it is destroyed after it; the scene's components keep
    // pointers to this object.
    Run run;
    run.mode = mode;
    const float dt = 1.0f / 60.0f;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    // Closing 30 m at twice 3.5 m/s takes about 4.3 s. A 20 s run of 1200 frames measures from
    // frame 300; a 4 s run of 240 frames measures its second half instead, so the measured part is
    // never empty.
    const int meleeFrom = std::min(5 * 60, frames / 2); // the fronts meet after about 4 s

    P::MemorySaveStore store;
    P::Engine engine(store, 7);
    engine.warningSink = [](const std::string&) {};
    engine.RegisterScene(0, [&run, n](P::Scene& s) { BuildBattle(run, s, n); });
    engine.LoadSceneNow(0);
    auto* counter = engine.scene()->FindObjectOfType<StepCounter>();

    double wall = 0, wallMelee = 0;
    long long allocs0 = 0;
    long long steps0 = 0, events0 = 0;
    for (int f = 0; f < frames; ++f) {
        // Takes the starting counts before the clock is read, so that the sampling is not timed
        // and the later differences cover the melee frames only.
        if (f == meleeFrom) {
            allocs0 = Bench::HeapAllocations();
            steps0 = run.stats.steps;
            events0 = counter->enter + counter->stay + counter->exit;
        }
        const auto t0 = Clock::now();
        engine.Frame(dt);
        const double w = std::chrono::duration<double>(Clock::now() - t0).count();
        wall += w;
        if (f >= meleeFrom) wallMelee += w;
    }
    const double simMelee = (frames - meleeFrom) / 60.0;
    Result r;
    r.total = seconds / wall;
    r.melee = simMelee / wallMelee;
    // For example, 1.5 s of wall time for 15 simulated seconds with 50 a side gives 100000 us per
    // simulated second, shared by 100 soldiers: 1000 us each.
    r.usPerSoldier = 1e6 * wallMelee / simMelee / (2 * n);
    // At least 1, so the division below is defined even if no physics step ran.
    const long long steps = std::max(1LL, run.stats.steps - steps0);
    r.eventsPerStep = double(counter->enter + counter->stay + counter->exit - events0) / double(steps);
    r.allocsPerFrame = double(Bench::HeapAllocations() - allocs0) / (frames - meleeFrom);
    r.stats = run.stats;
    return r;
}

// The terminating zero closes the last item like a comma does. Empty items are dropped, so
// "10,,50" gives two entries and an empty text gives none, which main then refuses.
std::vector<std::string> Split(const char* list) {
    std::vector<std::string> out;
    std::string item;
    for (const char* c = list;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!item.empty()) out.push_back(item);
            item.clear();
            if (*c == '\0') break;
        } else {
            item += *c;
        }
    }
    return out;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "battle_workload: %s\n"
                 "usage: battle_workload [--sides 10,50,200,500] [--modes tuned,naive,gridsense,nophys] "
                 "[--seconds S] [--verbose]\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sides = {10, 50, 200, 500};
    std::vector<Mode> modes = {Mode::Tuned, Mode::GridSense, Mode::NoPhysics};
    double seconds = 20.0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        // An option that wants a value but comes last matches no branch and is reported as an
        // unexpected argument.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--sides") == 0 && hasValue) {
            sides.clear();
            for (const std::string& s : Split(argv[++i])) {
                // Text that does not begin with a number converts to 0, so one test rejects it
                // along with zero and negative sizes.
                const int n = std::atoi(s.c_str());
                if (n <= 0) return Usage(("not an army size: " + s).c_str());
                sides.push_back(n);
            }
        } else if (std::strcmp(argv[i], "--modes") == 0 && hasValue) {
            modes.clear();
            for (const std::string& s : Split(argv[++i])) {
                const std::map<std::string, Mode> names = {{"tuned", Mode::Tuned},
                                                           {"naive", Mode::Naive},
                                                           {"gridsense", Mode::GridSense},
                                                           {"nophys", Mode::NoPhysics}};
                auto it = names.find(s);
                if (it == names.end()) return Usage(("unknown mode: " + s).c_str());
                modes.push_back(it->second);
            }
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            seconds = std::atof(argv[++i]);
            // Written as a negated comparison so that a NaN is refused too. One second is 60
            // frames, which leaves 30 for the measured part.
            if (!(seconds >= 1.0)) return Usage("--seconds wants at least 1");
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: battle_workload [--sides 10,50,200,500] [--modes tuned,naive,gridsense,nophys] "
                "[--seconds S] [--verbose]\n");
            return 0;
        } else {
            return Usage(("unexpected argument: " + std::string(argv[i])).c_str());
        }
    }
    if (sides.empty() || modes.empty()) return Usage("nothing to run");

    std::printf("battle workload: %.0f simulated s a run, melee from 5 s; simulated s per wall s (melee), "
                "us wall per soldier per simulated s\n\n",
                seconds);
    std::printf("%8s", "per side");
    for (Mode m : modes)
        std::printf(" | %-22s", ModeName(m));
    std::printf("\n");
    // Keyed by size and mode, so a pair requested twice keeps its last result, and the verbose
    // listing comes out by size and then in the order of the enum.
    std::map<std::pair<int, Mode>, Result> results;
    for (int n : sides) {
        std::printf("%8d", n);
        std::fflush(stdout);
        for (Mode m : modes) {
            const Result r = RunBattle(n, m, seconds);
            results[{n, m}] = r;
            char cell[64];
            std::snprintf(cell, sizeof cell, "%8.2fx %8.1f us", r.melee, r.usPerSoldier);
            std::printf(" | %-22s", cell);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    // Both sizes must have been run: indexing the map with a missing key would insert an empty
    // Result and make the ratio meaningless.
    const bool both =
        std::count(sides.begin(), sides.end(), 50) && std::count(sides.begin(), sides.end(), 500);
    if (both) {
        std::printf("\ncost per soldier, 500 a side over 50 a side:");
        for (Mode m : modes)
            std::printf("  %s %.2f", ModeName(m),
                        results[{500, m}].usPerSoldier / results[{50, m}].usPerSoldier);
        std::printf("\n");
    }
    if (verbose) {
        std::printf("\n");
        for (const auto& [key, r] : results)
            std::printf(
                "%d/side %-9s whole run %.2fx; melee events per step %.1f, allocations per frame %.1f; "
                "strikes %lld hits %lld sense enters %lld stays %lld hit-box enters %lld\n",
                key.first, ModeName(key.second), r.total, r.eventsPerStep, r.allocsPerFrame, r.stats.strikes,
                r.stats.hits, r.stats.senseEnter, r.stats.senseStay, r.stats.hitBoxEnter);
    }
    return 0;
}
