#pragma once
// A small engine with one scene, stepped in virtual time, and a component that writes every
// hook it receives into a shared log ("name:Hook"), so tests can assert orders.

#include "platform/engine/Engine.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Readable vectors in failure messages.
namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace glm

namespace Platform::Testing {

using CallLog = std::vector<std::string>;

class Recorder : public Component {
public:
    using Hook = std::function<void(Recorder&)>;

    Recorder(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

    Hook onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate;

    void Note(const std::string& what) const { log_.push_back(name_ + ":" + what); }
    const std::string& name() const { return name_; }

    void Awake() override { Call("Awake", onAwake); }
    void Start() override { Call("Start", onStart); }
    void Update() override { Call("Update", onUpdate); }
    void FixedUpdate() override { Call("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Call("LateUpdate", onLateUpdate); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter " + other.gameObject().name); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit " + other.gameObject().name); }
    void OnPointerDown(const PointerEvent&) override { Note("PointerDown"); }
    void OnPointerDrag(const PointerEvent&) override { Note("PointerDrag"); }
    void OnPointerUp(const PointerEvent&) override { Note("PointerUp"); }

private:
    void Call(const char* what, const Hook& hook) {
        Note(what);
        if (hook) hook(*this);
    }
    CallLog& log_;
    std::string name_;
};

// Notes "begin", then "sequence" in every frame from the next one on.
inline Sequence NoteEveryFrame(Recorder* r) {
    r->Note("begin");
    for (;;) {
        co_await Wait(0.0f);
        r->Note("sequence");
    }
}

// Entries of `log` whose hook (the part after "name:") starts with one of `hooks`.
inline CallLog Pick(const CallLog& log, std::initializer_list<std::string> hooks) {
    CallLog out;
    for (const std::string& entry : log) {
        const std::string hook = entry.substr(entry.find(':') + 1);
        for (const std::string& h : hooks)
            if (hook.rfind(h, 0) == 0) {
                out.push_back(entry);
                break;
            }
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Registers `build` as scene 0 and makes it the live scene.
    Scene& Load(SceneBuilder build) {
        engine.RegisterScene(0, std::move(build));
        engine.LoadSceneNow(0);
        return *engine.scene();
    }
    // Frames of virtual time; after each, the scene's physics world and crowd must agree with
    // their own records.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(kFrame);
            ExpectWorldsConsistent();
        }
    }
    void ExpectWorldsConsistent() const {
        if (!engine.scene()) return;
        if (PhysicsSystem* physics = scene().FindSystem<PhysicsSystem>()) {
            EXPECT_EQ(physics->world().Validate(), "") << "physics after frame " << frame();
        }
        if (const NavMeshSurface* surface = NavMeshSurface::Of(scene()); surface && surface->crowd()) {
            EXPECT_EQ(surface->crowd()->Validate(), "") << "crowd after frame " << frame();
        }
    }
    long long frame() const { return engine.time().frameCount; }
    Scene& scene() const { return *engine.scene(); }
    Recorder& AddRecorder(GameObject& object, const std::string& name) {
        return object.AddComponent<Recorder>(log, name);
    }

    CallLog log; // outlives the engine: unloading the scene still writes to it
    MemorySaveStore store;
    Engine engine{store, 42};
};

} // namespace Platform::Testing
