/*
 * Runs the life of a scene's components, from creation and start steps through the phases of a
 * frame to destruction. Awaken makes the scene live; after that, components on active objects wake
 * as they are added, or once the outermost template is filled. Woken components queue in
 * pendingStart_, and RunStarts, at the head of the fixed step and of the update, admits them to
 * the phases. Destroy only marks and queues, and FlushDestroyed later unlinks and frees. Validate
 * cross-checks the lists and cached values that the other methods must keep in step.
 */
#include "platform/scene/Scene.h"

#include "platform/core/SameBits.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace Platform {

// Marks the scene as inside one phase for the life of a scope, so that a phase begun from a
// component's hook trips the assertion. Leaving sets None instead of restoring an earlier phase,
// because phases do not nest.
class Scene::InPhase {
public:
    InPhase(Scene& scene, Phase phase) : scene_(scene) {
        assert(scene.phase_ == Phase::None && "a scene phase run inside another one");
        scene_.phase_ = phase;
    }
    ~InPhase() { scene_.phase_ = Phase::None; }
    InPhase(const InPhase&) = delete;
    InPhase& operator=(const InPhase&) = delete;

private:
    Scene& scene_;
};

// The effects seed combines the host's seed with the build index: the same pair gives the same
// seed again, while two build indexes under one host seed give different ones.
Scene::Scene(SceneHost& host, int buildIndex)
    : host_(host), buildIndex_(buildIndex), scheduler_(host.time().time, host.time().frameCount),
      tweens_(host.time().time),
      effectsRandom_(host.random().seed() ^
                     (0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(buildIndex))) {}

Scene::~Scene() {
    // Unloading: every awoken component hears its destruction, then all goes at once.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->destroyed_) {
            // Marked and refreshed before the hook, so OnDestroy runs on a component that already
            // counts as inactive.
            c->destroyed_ = true;
            c->RefreshActiveAndEnabled();
            c->OnDestroy();
        }
    }
    scheduler_.Clear();
    // Freed only after every OnDestroy above has run, so a hook can still reach the other objects.
    objects_.clear();
    // Systems go last: the components' own destruction steps still reach them.
    systemIndex_.clear();
    // Popped from the back so that the order is fixed: a system is destroyed while those ahead of
    // it in the list still exist.
    while (!systems_.empty())
        systems_.pop_back();
}

GameObject& Scene::CreateObject(const std::string& name, GameObject* parent) {
    assert((!parent || &parent->scene() == this) && "a parent from another scene");
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    KeepRoomForObjects();
    GameObject& object = *objects_.back();
    // The links are set directly instead of through GameObject::SetParent: a new object has no old
    // parent to leave, no world pose to keep and no components to notify.
    object.parent_ = parent;
    object.transform.parent_ = parent ? &parent->transform : nullptr; // its pose is stale from the start
    if (parent) poses_.SetParent(object.transform.slot_, parent->transform.slot_);
    // activeSelf_ starts out true, so the parent's flag alone decides.
    object.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    (parent ? parent->children_ : roots_).push_back(&object);
    return object;
}

// The lists that may name every object take room for all that the scene holds, as objects come:
// a battle's first falls and splashes then find room to be destroyed and listed.
void Scene::KeepRoomForObjects() {
    // Follows the capacity of objects_, not its size, so the other lists grow only when it does:
    // with room for 64, the 33rd to the 64th object reserve nothing.
    const size_t room = objects_.capacity();
    if (room <= doomed_.capacity()) return; // the four take their room together
    roots_.reserve(room);
    pendingDestroy_.reserve(room);
    doomed_.reserve(room);
    delayedDestroy_.reserve(room);
}

GameObject& Scene::Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    // Counts nested templates. A template that instantiates another raises this to 2; the inner
    // call then comes back to 1 and returns early, leaving its components listed for the outermost
    // call to wake.
    ++building_;
    GameObject& root = CreateObject("", parent);
    source(root);
    // Placed after the template has run, so these world values replace whatever it gave the root,
    // and before the waking below, so Awake sees the final place.
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    --building_;
    if (building_ > 0) return root;
    // Everything the template filled wakes now: its root's hierarchy first, then, in the order
    // they were filled, objects it put elsewhere (roots of their own, children of other objects).
    // The list is taken out while they wake, which may instantiate more, and kept for its room.
    std::vector<GameObject*> filled;
    filled.swap(filledWhileBuilding_);
    if (live_) {
        if (root.activeInHierarchy()) AwakenHierarchy(root);
        // An object is listed once for each component it got, the root's included. AwakenHierarchy
        // passes over awoken components, so a repeated entry costs a walk but no second Awake.
        for (GameObject* object : filled)
            if (object->activeInHierarchy()) AwakenHierarchy(*object);
    }
    filled.clear();
    // Waking may have used the member list again and given it a buffer of its own. The swap
    // happens only when that list is empty, so no waiting entry is lost, and the roomier buffer
    // stays.
    if (filledWhileBuilding_.empty() && filled.capacity() > filledWhileBuilding_.capacity())
        filledWhileBuilding_.swap(filled);
    return root;
}

void Scene::OnComponentAdded(Component& component) {
    ++hierarchyStamp_;
    components_.push_back(&component);
    if (components_.capacity() > updaters_.capacity()) {
        // Its subsets take its room as it grows: a burst of new components then finds room in all.
        for (std::vector<Component*>* subset : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
            subset->reserve(components_.capacity());
    }
    // Appended here in the same order as to components_, so each subset keeps the order of the
    // full list. Validate checks this.
    if (component.hooks_ & Component::kFixedUpdateHook) fixedUpdaters_.push_back(&component);
    if (component.hooks_ & Component::kUpdateHook) updaters_.push_back(&component);
    if (component.hooks_ & Component::kLateUpdateHook) lateUpdaters_.push_back(&component);
    for (auto& [key, index] : typeIndex_)
        if (index.matches(&component)) index.members.push_back(&component);
    // In the remaining case, a scene that is not live yet or an inactive object, the component
    // simply waits: Awaken or OnActivation wakes it later.
    if (building_ > 0)
        filledWhileBuilding_.push_back(&component.gameObject());
    else if (live_ && component.gameObject().activeInHierarchy())
        AwakenHierarchy(component.gameObject());
}

void Scene::AwakenComponent(Component& c) {
    // Set before the hook: if Awake adds another component to this object, the hierarchy is walked
    // again and must not wake this one twice.
    c.awoken_ = true;
    c.Awake();
    // Tested after Awake, which may have disabled the component or switched its object off.
    if (c.enabled_ && c.gameObject().activeInHierarchy()) c.OnEnable();
    // Queued even when disabled; RunStarts passes over it until it is active and enabled.
    pendingStart_.push_back(&c);
}

void Scene::AwakenHierarchy(GameObject& object) {
    // Walked by index with the size read on each turn, because Awake may add components or
    // children and so move the storage of these lists.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_ && !c.destroyed_) AwakenComponent(c);
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        if (object.children_[i]->activeSelf_) AwakenHierarchy(*object.children_[i]);
}

// Expects the active flags to be refreshed already, as SetActive and SetParent do. It visits just
// the part of the subtree whose state flipped: a child with its own flag off was inactive before
// and stays so, with all that is below it.
void Scene::OnActivation(GameObject& object, bool becameActive) {
    if (!live_) return;
    if (becameActive) {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.destroyed_) continue;
            if (!c.awoken_) {
                // While a template is filled, creation steps wait for it to be complete.
                if (building_ > 0)
                    filledWhileBuilding_.push_back(&object);
                else
                    AwakenComponent(c);
            } else if (c.enabled_) {
                // A component that woke earlier gets no second Awake, only the enable step.
                c.OnEnable();
            }
        }
    } else {
        for (auto& c : object.components_) {
            if (!c->awoken_ || c->destroyed_) continue;
            scheduler_.StopSequences(*c); // deactivation ends sequences for good
            if (c->enabled_) c->OnDisable();
        }
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        if (object.children_[i]->activeSelf_) OnActivation(*object.children_[i], becameActive);
}

void Scene::Destroy(GameObject& object) {
    assert(&object.scene() == this && "an object of another scene");
    // A repeated request ends here, so an object enters pendingDestroy_ once. Until the flush it
    // stays in the scene and its components keep running.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingDestroy_.push_back(&object);
}

void Scene::Destroy(GameObject& object, float delay) {
    assert(&object.scene() == this && "an object of another scene");
    if (delay <= 0.0f) return Destroy(object);
    // Held by handle, not by pointer: if the object is destroyed some other way before the delay
    // ends, the handle gives null and the flush drops the entry.
    delayedDestroy_.push_back({Handle<GameObject>(object), host_.time().time + delay});
}

GameObject* Scene::Find(const std::string& name) const {
    // The first match in creation order wins. An object whose destruction was asked for is still
    // found until it is flushed.
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name == name) return o.get();
    return nullptr;
}

void Scene::Awaken() {
    assert(!live_ && "a scene awoken twice");
    // Set before the loop, so a component that an Awake adds to an active object wakes at once.
    // The loop may come to it again later, and the awoken_ test then skips it.
    live_ = true;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (!c.awoken_ && !c.destroyed_) AwakenComponent(c);
        }
    }
}

void Scene::RunStarts() {
    // A start may create objects whose own starts then run in this same pass. Components that
    // wait (disabled ones, a sheathed weapon's volume) stay listed; destroyed ones leave the list
    // when they are destroyed, so it is pruned only after something started.
    bool anyStarted = false;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->started_ || c->destroyed_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        anyStarted = true;
        c->Start();
    }
    // Pruned after the loop, since removing entries inside it would shift those not yet visited.
    if (anyStarted) std::erase_if(pendingStart_, [](Component* c) { return c->started_ || c->destroyed_; });
}

template <class F> void Scene::ForEachRunnable(F&& call) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->activeAndEnabled_) call(*c); // not destroyed either
    }
}

// A hook may append to the list but must not shorten it, since the count is fixed at the start.
// Removal therefore waits for FlushDestroyed, which is a phase of its own. With 8 entries and 2
// added by a hook, the loop still ends after the eighth.
template <class F> void Scene::RunPhase(const std::vector<Component*>& list, F&& call) {
    // Components added meanwhile wait for the next phase, as do those enabled meanwhile.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->started_ && c->activeAndEnabled_) call(*c); // not destroyed either
    }
}

void Scene::RunFixedStep() {
    const InPhase phase(*this, Phase::FixedStep);
    {
        ProfileScope timer(profile_ ? &profile_->starts : nullptr);
        // Starts come first, so a component made since the last pass has had its Start before its
        // first FixedUpdate.
        RunStarts();
    }
    {
        ProfileScope timer(profile_ ? &profile_->fixedComponents : nullptr);
        RunPhase(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
    }
    // Systems follow the components and so work on what those did in this step. The size is read
    // on each turn: a system appended during the loop is stepped in the same pass.
    for (size_t i = 0; i < systems_.size(); ++i) {
        // The timer keeps a pointer into the profile's vector, which Of may grow, so nothing run
        // inside the step may add an entry through Of.
        ProfileScope timer(profile_ ? &profile_->Of(systems_[i].get()).fixedStep : nullptr);
        systems_[i]->FixedStep(Time::kFixedStep);
    }
}

void Scene::RunUpdate() {
    const InPhase phase(*this, Phase::Update);
    {
        ProfileScope timer(profile_ ? &profile_->starts : nullptr);
        // Needed here as well: the fixed step may have made new components, and a frame may have
        // had no fixed step. Both passes add to the same profile slot.
        RunStarts();
    }
    {
        ProfileScope timer(profile_ ? &profile_->updateComponents : nullptr);
        RunPhase(updaters_, [](Component& c) { c.Update(); });
    }
    for (size_t i = 0; i < systems_.size(); ++i) {
        ProfileScope timer(profile_ ? &profile_->Of(systems_[i].get()).update : nullptr);
        // Systems get the frame's own length here, where FixedStep gets the constant step.
        systems_[i]->Update(host_.time().deltaTime);
    }
}

void Scene::RunLateUpdate() {
    const InPhase phase(*this, Phase::LateUpdate);
    ProfileScope timer(profile_ ? &profile_->lateComponents : nullptr);
    // No start pass comes before this one, so a component made during Update gets its first
    // LateUpdate only after a later start pass.
    RunPhase(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
}

void Scene::RunQuit() {
    // Also components made during the last frame, which have not had their start step yet.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->awoken_ && c->IsActiveAndEnabled()) c->OnApplicationQuit();
    }
}

// Unlike RunQuit, this leaves out components still waiting for their start step.
void Scene::RunPause(bool paused) {
    ForEachRunnable([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::FlushDestroyed() {
    const InPhase phase(*this, Phase::Destruction);
    const double now = host_.time().time;
    // The epsilon lets a time that falls just short through rounding count as due in this frame.
    // The removal below must use the same test, or an entry could be dropped without its object
    // being destroyed.
    for (auto& d : delayedDestroy_)
        if (GameObject* o = d.object.Get(); o && now + kTimeEpsilon >= d.at) Destroy(*o);
    std::erase_if(delayedDestroy_,
                  [now](const DelayedDestroy& d) { return !d.object || now + kTimeEpsilon >= d.at; });
    if (pendingDestroy_.empty()) return;

    std::vector<GameObject*>& doomed = doomed_;
    doomed.clear();
    // Lists a subtree with parents before children. If A and its child B were both asked for, the
    // list reads A, B, B; the second B does no harm, because its components are already marked
    // destroyed.
    auto collect = [&doomed](auto& self, GameObject& o) -> void {
        o.destroyRequested_ = true;
        doomed.push_back(&o);
        for (GameObject* child : o.children_)
            self(self, *child);
    };
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
        collect(collect, *pendingDestroy_[i]);
    // Emptied before any OnDestroy runs, so requests made by those hooks gather in a fresh list.
    pendingDestroy_.clear();

    // The sweeps below test each listed entry against the filters first, so the components and
    // objects that live on are not read.
    AddressFilter& goneComponents = goneComponents_;
    AddressFilter& goneObjects = goneObjects_;
    goneComponents.Clear();
    goneObjects.Clear();
    // Objects held back by the last flush may not be in the doomed list, so they are added here
    // for the final sweep to test again.
    for (GameObject* o : lingering_)
        goneObjects.Add(o);
    for (GameObject* o : doomed) {
        goneObjects.Add(o);
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            scheduler_.StopSequences(*c);
            // A component that never woke gets no OnDestroy, just as it had no Awake.
            const bool wasRunning = c->awoken_;
            c->destroyed_ = true;
            goneComponents.Add(c.get());
            c->RefreshActiveAndEnabled();
            if (wasRunning) c->OnDestroy();
        }
        // Comes after the object's OnDestroy hooks, so tweens they start on it are covered too.
        tweens_.Kill(*o);
    }
    // OnDestroy may have asked for more destructions; they wait for the next frame.
    for (GameObject* o : doomed) {
        // Only the top of a doomed subtree is unlinked. When A goes with its child B, A leaves its
        // siblings, while B's entry disappears together with A's own child list.
        if (!o->parent_ || !o->parent_->destroyRequested_) {
            auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
    }
    // The filter may answer yes for a component that was not added, so the flag has the last word.
    auto destroyed = [&goneComponents](Component* c) { return goneComponents.MayHold(c) && c->destroyed_; };
    // These lists hold plain pointers to components that the objects own, so they are swept before
    // objects_ frees anything. The sweep keeps the order of what remains.
    std::erase_if(components_, destroyed);
    std::erase_if(fixedUpdaters_, destroyed);
    std::erase_if(updaters_, destroyed);
    std::erase_if(lateUpdaters_, destroyed);
    for (auto& [key, index] : typeIndex_)
        std::erase_if(index.members, destroyed);
    std::erase_if(pendingStart_, destroyed);
    // An object whose destruction was asked for but that got a new component meanwhile stays
    // until that one is destroyed too.
    lingering_.clear();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
        if (!goneObjects.MayHold(o.get()) || !o->destroyRequested_) return false;
        for (auto& c : o->components_)
            if (!c->destroyed_) {
                lingering_.push_back(o.get());
                return false;
            }
        return true;
    });
}

} // namespace Platform

namespace Platform {

namespace {

// A list that should hold the members of `all` that `keep` picks, in the order of `all`.
template <class List, class Keep>
bool IsOrderedSubset(const List& list, const std::vector<Component*>& all, Keep keep) {
    // This index only moves forward, so one pass checks membership, order and repeats. With A B C
    // D in `all`, the list B D passes, while D B and B B both run off the end and fail.
    size_t at = 0;
    for (Component* c : list) {
        while (at < all.size() && all[at] != c)
            ++at;
        if (at == all.size() || !keep(c)) return false;
        ++at;
    }
    return true;
}

} // namespace

// Returns a description of the first mismatch, or an empty string when all checks pass.
std::string Scene::Validate() const {
    // Inside a phase the lists may be half changed: FlushDestroyed, for one, marks components
    // destroyed well before it takes them off the lists.
    if (phase_ != Phase::None) return "validated inside a phase";
    if (const char* problem = poses_.Problem()) return std::string("pose slots: ") + problem;
    if (const char* problem = ObjectSlots::Problem()) return std::string("object slots: ") + problem;
    if (poses_.HeldCount() != objects_.size()) return "pose slots held and objects differ in number";
    // The counts are equal by now, so if each object holds a slot that no other object has, no
    // slot is left over.
    std::vector<unsigned char> slotSeen(poses_.SlotCount(), 0);
    size_t roots = 0, liveComponents = 0;
    // Counted once: most objects are roots, and counting each in the roots list is quadratic.
    std::unordered_map<const GameObject*, int> rootListings;
    rootListings.reserve(roots_.size());
    for (const GameObject* root : roots_)
        ++rootListings[root];
    for (const auto& owned : objects_) {
        const GameObject& o = *owned;
        auto who = [&o] { return "\"" + o.name + "\": "; }; // built only for a report
        if (&o.scene_ != this) return who() + "belongs to another scene";
        if (ObjectSlots::Find(o.id()) != &o) return who() + "its id does not lead back to it";
        const Transform& t = o.transform;
        // Holds is asked first, so only a held slot is used as an index. The count is read before
        // it is raised: the first owner sees 0, a second one sees 1 and is reported.
        if (!poses_.Holds(t.slot_) || slotSeen[t.slot_]++) return who() + "its pose slot is not its own";
        if (t.parent_ != (o.parent_ ? &o.parent_->transform : nullptr))
            return who() + "transform parent differs";
        if (poses_.ParentOf(t.slot_) != (t.parent_ ? t.parent_->slot_ : WorldPoses::kNone))
            return who() + "its pose slot's parent differs";
        const auto listings = [&] {
            if (!o.parent_) {
                const auto listed = rootListings.find(&o);
                return listed == rootListings.end() ? 0 : listed->second;
            }
            const auto& siblings = o.parent_->children_;
            return static_cast<int>(std::count(siblings.begin(), siblings.end(), &o));
        };
        // Zero means the object was lost from its list, two or more that it was added again
        // without being removed.
        if (listings() != 1) return who() + "not once among its parent's children";
        if (!o.parent_) ++roots;
        for (const GameObject* child : o.children_)
            if (child->parent_ != &o) return who() + "a child names another parent";
        // The same rule as in RefreshActiveInHierarchy. The parent's cached flag is enough, as the
        // parent is checked in its own turn.
        const bool active = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
        if (active != o.activeInHierarchy_) return who() + "active in hierarchy is out of date";
        // Below a transform whose pose and matrix are both stale everything is stale; what is
        // fresh is what the transform gives now, from its parent's values, which are fresh too.
        const Transform* p = t.parent_;
        if (poses_.AllStale(t.slot_))
            for (const GameObject* child : o.children_)
                if (!poses_.AllStale(child->transform.slot_))
                    return who() + "something fresh below all stale";
        if (!poses_.MatrixStale(t.slot_)) {
            if (p && poses_.MatrixStale(p->slot_)) return who() + "a fresh matrix below a stale one";
            const glm::mat4 expected = p ? poses_.MatrixAt(p->slot_) * t.LocalMatrix() : t.LocalMatrix();
            // Compared bit by bit, without tolerance, so the expected value must be formed with
            // the same operations in the same order as the cached one.
            if (!SameBits(expected, poses_.MatrixAt(t.slot_)))
                return who() + "its cached matrix is out of date";
        }
        if (!poses_.PoseStale(t.slot_)) {
            // A pose draws on both of the parent's caches: position goes through its matrix,
            // rotation and scale through its pose. Both must therefore be fresh.
            if (p && (poses_.MatrixStale(p->slot_) || poses_.PoseStale(p->slot_)))
                return who() + "a fresh pose below a stale one";
            const WorldPoses::Pose expected =
                p ? WorldPoses::Pose{glm::vec3(poses_.MatrixAt(p->slot_) * glm::vec4(t.localPosition_, 1.0f)),
                                     poses_.PoseAt(p->slot_).rotation * t.localRotation_,
                                     poses_.PoseAt(p->slot_).scale * t.localScale_}
                  : WorldPoses::Pose{t.localPosition_, t.localRotation_, t.localScale_};
            const WorldPoses::Pose& cached = poses_.PoseAt(t.slot_);
            if (!SameBits(expected.position, cached.position) ||
                !SameBits(expected.rotation, cached.rotation) || !SameBits(expected.scale, cached.scale))
                return who() + "its cached pose is out of date";
        }
        for (const auto& c : o.components_) {
            if (c->owner_ != &o) return who() + "a component names another owner";
            if (ObjectSlots::Find(c->id()) != c.get())
                return who() + "a component's id does not lead back to it";
            // Destroyed components may remain on an object that is held back for a newer one, but
            // they have left components_, so they are not counted.
            if (!c->destroyed_) ++liveComponents;
            if (c->activeAndEnabled_ != (c->enabled_ && !c->destroyed_ && o.activeInHierarchy_))
                return who() + "a component's active-and-enabled flag is out of date";
        }
    }
    // Each root was found exactly once in the list, so a surplus can only be entries that are not
    // roots: 3 roots and a list of 4 leave one such entry.
    if (roots != roots_.size()) return "the roots list holds objects that are not roots";
    if (liveComponents != components_.size()) return "the component list and the objects' components differ";
    auto alive = [](const Component* c) { return !c->destroyed_; };
    if (!std::all_of(components_.begin(), components_.end(), alive)) return "a destroyed component is listed";
    auto with = [](unsigned char hook) {
        return [hook](const Component* c) { return (c->hooks_ & hook) != 0; };
    };
    if (!IsOrderedSubset(fixedUpdaters_, components_, with(Component::kFixedUpdateHook)))
        return "the physics-step list is not the components with that hook, in order";
    if (!IsOrderedSubset(updaters_, components_, with(Component::kUpdateHook)))
        return "the frame-update list is not the components with that hook, in order";
    if (!IsOrderedSubset(lateUpdaters_, components_, with(Component::kLateUpdateHook)))
        return "the late-update list is not the components with that hook, in order";
    for (const auto& [key, index] : typeIndex_)
        if (!IsOrderedSubset(index.members, components_, index.matches)) return "a type index is out of step";
    // RunStarts prunes started components and FlushDestroyed destroyed ones, so between phases
    // neither kind should remain.
    for (const Component* c : pendingStart_)
        if (c->started_ || c->destroyed_) return "a started or destroyed component waits to start";
    for (const GameObject* o : pendingDestroy_)
        if (!o->destroyRequested_) return "an object waits for destruction nobody asked for";
    return {};
}

} // namespace Platform
