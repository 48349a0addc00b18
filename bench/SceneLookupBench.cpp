// The scene under a battle's worth of objects: 300 soldier-shaped objects (a kinematic capsule
// body, a model with four parts, a behaviour that runs every frame), then the cost of a lookup
// by type and of one whole frame.
//
// FindObjectOfType/300 asks for a type the scene holds once, made last, so a walk over every
// component would pay for all of them; Frame/300 is one 1/60 s frame with the soldiers in it.

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/view/Rendering.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class Marcher final : public Platform::Component {
public:
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + glm::vec3(0, 0, 0.01f));
    }
};

class Referee final : public Platform::Component {};

struct Battlefield {
    Platform::MemorySaveStore store;
    std::unique_ptr<Platform::Engine> engine = std::make_unique<Platform::Engine>(store, 1);

    explicit Battlefield(int soldiers) {
        engine->RegisterScene(0, [soldiers](Platform::Scene& scene) {
            for (int i = 0; i < soldiers; ++i) {
                Platform::GameObject& root = scene.CreateObject("Soldier" + std::to_string(i));
                root.transform.SetLocalPosition({static_cast<float>(i % 20) * 2.0f, 0.0f, (i / 20) * 2.0f});
                auto& body = root.AddComponent<Platform::Rigidbody>();
                body.isKinematic = true;
                root.AddComponent<Platform::CapsuleCollider>();
                root.AddComponent<Marcher>();
                Platform::GameObject& model = scene.CreateObject("Model", &root);
                for (const char* part : {"Body", "Head", "ArmR", "ArmL"})
                    scene.CreateObject(part, &model).AddComponent<Platform::MeshRenderer>();
            }
            scene.CreateObject("Referee").AddComponent<Referee>();
        });
        engine->LoadSceneNow(0);
        engine->Frame(1.0f / 60);
    }
};

void FindObjectOfType(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    Platform::Scene& scene = *field.engine->scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.FindObjectOfType<Referee>());
}
BENCHMARK(FindObjectOfType)->Arg(300)->Unit(benchmark::kMicrosecond);

void Frame(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        field.engine->Frame(1.0f / 60);
}
BENCHMARK(Frame)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
