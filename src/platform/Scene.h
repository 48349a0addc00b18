#pragma once
// One loaded scene: its objects, their components, and the per-scene systems (timed
// sequences, tweens, physics). The engine drives it through the phases of a frame.

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Camera;
class Collider;
class Engine;
class PhysicsWorld;

// An object template: fills a fresh root object with its components and children.
using Template = std::function<void(GameObject& root)>;

class Scene {
public:
    Scene(Engine& engine, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int buildIndex() const { return buildIndex_; }
    TweenManager& tweens() { return tweens_; }
    Scheduler& scheduler() { return scheduler_; }
    PhysicsWorld& physics() { return *physics_; }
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
    GameObject* Find(const std::string& name) const;
    // Includes inactive objects: for tools and scripts that probe the scene.
    GameObject* FindIncludingInactive(const std::string& name) const;
    template <class T> T* FindObjectOfType() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && c->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && c->gameObject().activeInHierarchy()) out.push_back(t);
    }
    // Roots in creation order; a depth-first walk from them is the drawing order of UI.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // The camera that draws the scene and casts pointer rays: the active camera with the
    // highest depth (the first such on a tie).
    Camera* MainCamera() const;
    Collider* ColliderOfBody(std::uint32_t body) const;
    // Hands colliders moved, enabled or disabled since the last physics step to the physics
    // world, for queries made between steps.
    void SyncColliders();

    // Frame phases, called by the engine.
    void Awaken(); // the scene becomes live: creation steps of every active object
    void RunStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void RunQuit();
    void RunPause(bool paused);
    void FlushDestroyed();

private:
    friend class GameObject;
    friend class Camera;
    friend class Collider;
    void OnComponentAdded(Component& component);
    void OnActivation(GameObject& object, bool becameActive);
    void AwakenHierarchy(GameObject& object);
    void AwakenComponent(Component& component);
    void DestroyNow(GameObject& object);
    template <class F> void ForEachRunnable(F&& call);
    void DeliverPhysicsEvents();

    Engine& engine_;
    int buildIndex_;
    bool live_ = false;
    int building_ = 0; // templates being filled: creation steps wait until they are complete
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<Camera*> cameras_; // in creation order, kept by the cameras themselves
    std::vector<GameObject*> pendingDestroy_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::map<std::uint32_t, Collider*> colliders_; // ordered: physics callbacks stay deterministic
    Scheduler scheduler_;
    TweenManager tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    Random effectsRandom_;
};

} // namespace Platform
