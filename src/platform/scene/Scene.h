#pragma once
// One loaded scene: its objects, their components, the timed sequences and tweens, and the
// per-scene systems that other modules add (physics, cameras, navigation). The engine drives
// it through the phases of a frame.

#include "platform/core/AddressFilter.h"
#include "platform/core/BlockPool.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/Sequence.h"
#include "platform/scene/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

// An object template: fills a fresh root object with its components and children.
using Template = std::function<void(GameObject& root)>;

class Scene {
public:
    Scene(SceneHost& host, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The engine, as the scene sees it.
    SceneHost& engine() const { return host_; }
    int buildIndex() const { return buildIndex_; }
    TweenManager& tweens() { return tweens_; }
    Scheduler& scheduler() { return scheduler_; }

    // Per-scene systems, one of each type, stepped in the order they were added.
    template <class T, class... Args> T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *system;
        const TypeKey key = TypeKeyOf<T>();
        if (key >= systemIndex_.size()) systemIndex_.resize(key + 1, nullptr);
        systemIndex_[key] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    [[nodiscard]] size_t SystemCount() const { return systems_.size(); }
    template <class T> [[nodiscard]] T* FindSystem() const {
        const TypeKey key = TypeKeyOf<T>();
        return key < systemIndex_.size() ? static_cast<T*>(systemIndex_[key]) : nullptr;
    }
    // The system of type T, made on first use for systems that need nothing but the scene.
    template <class T> T& System() {
        if (T* existing = FindSystem<T>()) return *existing;
        return AddSystem<T>();
    }
    // Random numbers for looks only (particles), apart from the gameplay stream so that
    // tuning an effect never shifts a gameplay draw. Seeded from the run's seed and the scene.
    Random& effectsRandom() { return effectsRandom_; }

    // Builds a new object. While the scene is live, components added to it afterwards run
    // their creation step at once (as AddComponent does).
    GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds an object from a template; every creation step has run when this returns.
    GameObject& Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);

    void Destroy(GameObject& object); // takes effect at the end of the frame
    void Destroy(GameObject& object, float delay);

    // Active objects only, like a player would see them.
    [[nodiscard]] GameObject* Find(const std::string& name) const;
    // Includes inactive objects: for tools and scripts that probe the scene.
    [[nodiscard]] GameObject* FindIncludingInactive(const std::string& name) const;
    // The first (in creation order) component of type T, or derived from it, on an active
    // object. Answered from a per-type index that the scene keeps current as components come
    // and go; a type's index is built by one walk the first time it is asked for.
    template <class T> [[nodiscard]] T* FindObjectOfType() const {
        for (Component* c : IndexOf<T>())
            if (c->gameObject().activeInHierarchy()) return dynamic_cast<T*>(c);
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out) const {
        for (Component* c : IndexOf<T>())
            if (c->gameObject().activeInHierarchy()) out.push_back(dynamic_cast<T*>(c));
    }
    // Roots in creation order; a depth-first walk from them is the drawing order of UI.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Frame phases, called by the engine.
    void Awaken(); // the scene becomes live: creation steps of every active object
    void RunStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void RunQuit();
    void RunPause(bool paused);
    void FlushDestroyed();
    // The world poses of every transform in the scene, by pose slot.
    WorldPoses& poses() { return poses_; }
    // Changes whenever a component is added or an object changes parents: what was found about
    // the components on an object and its ancestors holds while it stays the same.
    std::uint32_t HierarchyStamp() const { return hierarchyStamp_; }
    // Checks that the scene's own records agree: objects and their parents' child lists, the
    // component lists and their subsets, the pose slots and the poses read from the cache, and
    // the object ids. The first disagreement found, in words; empty when all agree. For tests.
    [[nodiscard]] std::string Validate() const;
    // Set by the engine for each frame: where the phases and systems record their time.
    void SetProfile(FrameProfile* profile) { profile_ = profile; }

private:
    friend class GameObject;
    // A type's index is made the first time the type is asked for, often mid-frame (a button
    // that starts with the battle), and goes with the scene: it and its list come from the pool.
    struct TypeIndex {
        bool (*matches)(const Component*);
        PooledVector<Component*> members; // creation order
    };
    template <class T> const PooledVector<Component*>& IndexOf() const {
        auto [it, added] = typeIndex_.try_emplace(TypeKeyOf<T>());
        if (added) {
            it->second.matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            for (Component* c : components_)
                if (it->second.matches(c)) it->second.members.push_back(c);
        }
        return it->second.members;
    }
    void OnComponentAdded(Component& component);
    void KeepRoomForObjects();
    void OnActivation(GameObject& object, bool becameActive);
    void AwakenHierarchy(GameObject& object);
    void AwakenComponent(Component& component);
    void DestroyNow(GameObject& object);
    template <class F> void ForEachRunnable(F&& call);
    // Calls `call` on the runnable members of a frame phase's list, in creation order.
    template <class F> void RunPhase(const std::vector<Component*>& list, F&& call);

    // The phase running now: a phase asked for inside another (a frame update that runs the
    // late updates, say) is a fault of the caller.
    enum class Phase : unsigned char { None, FixedStep, Update, LateUpdate, Destruction };
    class InPhase;

    SceneHost& host_;
    int buildIndex_;
    bool live_ = false;
    Phase phase_ = Phase::None;
    int building_ = 0; // templates being filled: creation steps wait until they are complete
    std::vector<GameObject*> filledWhileBuilding_; // objects that got components meanwhile
    WorldPoses poses_; // before the objects: their transforms give their slots back
    std::uint32_t hierarchyStamp_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // Subsets of components_, in its order: those whose class overrides each frame hook.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> doomed_;            // FlushDestroyed's list, kept for its room
    AddressFilter goneComponents_, goneObjects_; // what FlushDestroyed's sweeps look for
    std::vector<GameObject*> lingering_;         // asked to go, but holding a new component
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    mutable std::unordered_map<TypeKey, TypeIndex, std::hash<TypeKey>, std::equal_to<>,
                               PoolAllocator<std::pair<const TypeKey, TypeIndex>>>
        typeIndex_;
    Scheduler scheduler_;
    TweenManager tweens_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemIndex_; // by TypeKey: the keys are small and dense
    Random effectsRandom_;
    FrameProfile* profile_ = nullptr;
};

} // namespace Platform
