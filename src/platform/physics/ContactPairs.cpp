#include "platform/physics/ContactPairs.h"
#include "platform/physics/WorldState.h"

#include <algorithm>

namespace Platform::PhysicsDetail {
namespace {

// Contact points closer than this count as touching for contact events. Resting bodies hover right
// at zero distance, so a strict test would flicker between Stay and Exit; triggers stay strict.
constexpr float kContactSlop = 0.01f;

} // namespace

// The grids whose members can pair with members of grid g: trigger grids of the layers it
// collides with, and for a trigger grid also their solid grids.
std::uint32_t WorldState::PartnerLayers(int g, int trigger) const {
    if (trigger == 0 && (g & 1) == 0) return 0;
    return reg.layers.Row(g / 2) & broad.layersWithMembers[trigger];
}

// Between two different grids only one side looks for the pairs they share: the one with
// fewer lookers. Its movers look, and when the other grid has movers too, so do its members
// that stood still (a moving partner may have come to them).
std::size_t WorldState::LookCost(int g, int other) const {
    return broad.grids[other].moved > 0 ? broad.grids[g].members.size() : broad.grids[g].moved;
}

bool WorldState::LooksAt(int g, int other) const {
    const std::size_t mine = LookCost(g, other), theirs = LookCost(other, g);
    if (mine != theirs) return mine < theirs;
    if ((g & 1) != (other & 1)) return (g & 1) != 0; // a trigger grid before a solid one
    return g < other;
}

void WorldState::LookFor(std::uint32_t slot, int g, Look look) {
    const Volume& self = reg.volumes[slot];
    const Body& body = reg.bodies[slot];
    broad.ForEachCandidate(g, body.cells, self.bounds, [&](std::uint32_t other) {
        if (other == slot) return;
        const Volume& v = reg.volumes[other];
        const bool moved = v.movedStamp == reg.step;
        if (look == Look::OwnGrid ? moved && v.order < self.order : look == Look::MovedOnly && !moved) return;
        if (!BoundsOverlap(self.bounds, v.bounds) || !KindsInteract(self, v)) return;
        if (self.group != 0 && self.group == v.group) return;
        if (!ShapesOverlap(reg.shapes[slot], reg.shapes[other])) return;
        found.push_back(MakePair(self.order, slot, v.order, other));
    });
}

void WorldState::FindOverlaps() {
    if (layersChanged) {
        // Every pair is judged afresh.
        for (std::uint32_t slot = 0; slot < reg.volumes.size(); ++slot)
            if (reg.volumes[slot].Is(kInGrid)) MarkMoved(slot, reg.step);
    }
    for (Grid& grid : broad.grids)
        grid.moved = 0;
    movers.clear();
    for (std::uint32_t slot : moved) {
        Volume& v = reg.volumes[slot];
        // Skips repeats, and stale entries of slots freed and taken again since.
        if (v.processedStamp == reg.step || !v.Is(kInGrid) || v.movedStamp != reg.step) continue;
        v.processedStamp = reg.step;
        movers.push_back(slot);
        ++broad.grids[v.Grid()].moved;
    }
    // Every grid that a look below may read, from either side, is placed first. Which grids a
    // mover of each grid looks at depends on the grids' counts alone: judged once a step.
    for (int g = 0; g < kGridCount; ++g) {
        MoverLooks& plan = moverLooks[g];
        plan.count = 0;
        if (broad.grids[g].members.empty()) continue;
        ForEachPartnerGrid(g, [&](int other) {
            if (broad.grids[g].moved == 0 && broad.grids[other].moved == 0) return;
            if ((unplacedGrids >> g) & 1u) PlaceGrid(g);
            if ((unplacedGrids >> other) & 1u) PlaceGrid(other);
            if (broad.grids[g].moved == 0) return;
            if (other == g)
                plan.looks[plan.count++] = {other, Look::OwnGrid};
            else if (LooksAt(g, other))
                plan.looks[plan.count++] = {other, Look::Any};
        });
    }
    found.clear();
    for (std::uint32_t slot : movers) {
        const MoverLooks& plan = moverLooks[reg.volumes[slot].Grid()];
        for (int i = 0; i < plan.count; ++i)
            LookFor(slot, plan.looks[i].grid, plan.looks[i].look);
    }
    for (int g = 0; g < kGridCount; ++g) {
        const Grid& grid = broad.grids[g];
        if (grid.members.size() == grid.moved) continue; // nobody stood still
        ForEachPartnerGrid(g, [&](int other) {
            if (other == g || broad.grids[other].moved == 0 || !LooksAt(g, other)) return;
            for (std::uint32_t slot : grid.members)
                if (reg.volumes[slot].movedStamp != reg.step) LookFor(slot, other, Look::MovedOnly);
        });
    }
}

void WorldState::CollectTriggerEvents() {
    FindOverlaps();
    carried.clear();
    for (const Pair& p : overlaps) {
        if (!Alive(p)) continue;
        if (reg.Moved(p.slotA) || reg.Moved(p.slotB)) continue;
        carried.push_back(p);
    }
    sorter.Sort(found, nextOrder - 1);
    current.resize(carried.size() + found.size());
    std::merge(carried.begin(), carried.end(), found.begin(), found.end(), current.begin());

    // The step's events in pair order: trigger and contact pairs never coincide, so the contact
    // events (already collected) go in before the first trigger event with a larger pair.
    events.clear();
    std::size_t c = 0;
    Diff(overlaps, current, [this, &c](ContactEvent::Phase phase, const Pair& p) {
        while (c < contactEvents.size() && contactEvents[c].key < p.key)
            events.push_back(contactEvents[c++].event);
        events.push_back({phase, IdOf(p.slotA), IdOf(p.slotB), true, glm::vec3(0.0f)});
    });
    for (; c < contactEvents.size(); ++c)
        events.push_back(contactEvents[c].event);
    overlaps.swap(current);
}

void WorldState::CollectContactEvents() {
    std::vector<Contact>& current = currentContacts;
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int x = Registry::SlotOf(m->getBody0()), y = Registry::SlotOf(m->getBody1());
        if (!reg.SolidsPair(x, y)) continue;
        glm::vec3 normal(0.0f);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() > kContactSlop) continue;
            touching = true;
            normal += ToGlm(point.m_normalWorldOnB); // from body1 toward body0
        }
        if (!touching) continue;
        const Volume& vx = reg.volumes[x];
        const Volume& vy = reg.volumes[y];
        Contact contact;
        static_cast<Pair&>(contact) =
            MakePair(vx.order, static_cast<std::uint32_t>(x), vy.order, static_cast<std::uint32_t>(y));
        contact.normal = vx.order > vy.order ? -normal : normal;
        current.push_back(contact);
    }
    std::sort(current.begin(), current.end());
    // A pair may own more than one manifold: merge them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (kept > 0 && current[kept - 1].key == current[i].key)
            current[kept - 1].normal += current[i].normal;
        else
            current[kept++] = current[i];
    }
    current.resize(kept);
    for (Contact& p : current) {
        const float len = glm::length(p.normal);
        p.normal = len < 1e-6f ? glm::vec3(0.0f) : p.normal / len;
    }

    contactEvents.clear();
    Diff(contacts, current, [this](ContactEvent::Phase phase, const Contact& p) {
        const glm::vec3 normal = phase == ContactEvent::Phase::Exit ? glm::vec3(0.0f) : p.normal;
        contactEvents.push_back({p.key, {phase, IdOf(p.slotA), IdOf(p.slotB), false, normal}});
    });
    for (const Pair& p : contacts) {
        if (Alive(p.slotA, p.a())) reg.bodies[p.slotA].contacts = 0;
        if (Alive(p.slotB, p.b())) reg.bodies[p.slotB].contacts = 0;
    }
    for (const Pair& p : current) {
        ++reg.bodies[p.slotA].contacts;
        ++reg.bodies[p.slotB].contacts;
    }
    contacts.swap(current);
}

} // namespace Platform::PhysicsDetail
