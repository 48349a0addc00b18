// The hero's own cost: a frame of a scene with nothing but the ground, the orbit camera, the
// movement stick and the hero running forward, swinging every half second and casting its
// spell every few seconds. Everything the hero does per frame is in it: the behaviour
// manager's input, grounded cast and facing, the movement step, the root motion, the camera's
// follow, the animator, the body's physics.
//
// Counters: frame_us = median time of one such frame, frame_pct = its share of a 60 fps frame
// (16.7 ms), allocs_per_frame = heap allocations per frame once running.

#include "HeapCount.h"

#include "content/Assets.h"
#include "content/Layers.h"
#include "content/Scenery.h"
#include "content/templates/Heroes.h"
#include "hero/BasicBehaviour.h"
#include "hero/JoysctickControll.h"
#include "hero/PlayerFight.h"
#include "hero/ThirdPersonOrbitCamBasic.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

namespace Cor = Quillnest::Cor;
constexpr double kFrameUs = 1e6 / 60.0;
constexpr float kDt = 1.0f / 60.0f;

struct HeroAlone {
    Platform::MemorySaveStore store;
    Platform::Engine engine{store, 1};
    Content::Assets assets = Content::LoadAssets(Content::DefaultAssetsFolder());
    Platform::Joystick* stick = nullptr;

    HeroAlone() {
        engine.warningSink = [](const std::string&) {}; // no battle controller here, on purpose
        Content::Layers::Register(engine.physicsLayers());
        engine.RegisterScene(3, [this](Platform::Scene& scene) {
            Platform::GameObject& ground = scene.CreateObject("Ground");
            ground.layer = Content::Layers::Ground;
            auto& floor = ground.AddComponent<Platform::BoxCollider>();
            floor.size = {400, 1, 400};
            floor.center = {0, -0.5f, 0};
            auto& camera = Content::MakeCamera(scene, "MainCamera", nullptr, {0, 2, -6}, {0, 1, 0}, 55.0f);
            auto& orbit = camera.gameObject().AddComponent<Cor::Player::ThirdPersonOrbitCamBasic>();
            Platform::GameObject& aim = scene.CreateObject("Aim", &camera.gameObject());
            aim.transform.SetLocalPosition({0, 0, 30});
            orbit.aimCam = aim;
            Platform::GameObject& pad = scene.CreateObject("MoveJoystick");
            auto& rect = pad.AddComponent<Platform::UiRect>();
            rect.anchor = rect.pivot = {0, 1};
            rect.size = {560, 420};
            stick = &pad.AddComponent<Platform::Joystick>();
            orbit.lookJoystick = orbit.upJoystick = *stick;
            scene.CreateObject("Link").AddComponent<Cor::JoysctickControll>().movementJoystick = *stick;
            scene.Instantiate(Content::HeroTemplates(assets, {})[0], {0, 0, -150}, glm::quat(1, 0, 0, 0));
        });
        engine.LoadSceneNow(3);
        engine.Frame(kDt);
        engine.scene()->FindObjectOfType<Cor::Player::BasicBehaviour>()->PlayerStart();
        const glm::vec2 centre = stick->ScreenRect().center();
        engine.QueuePointer({Platform::PointerInput::Kind::Down, 1, centre});
        engine.QueuePointer({Platform::PointerInput::Kind::Move, 1, centre + glm::vec2(0, -200)});
        for (int i = 0; i < 120; ++i) // running, the animator in its run, pools grown
            Frame(i);
    }
    void Frame(long long frame) {
        auto* fight = engine.scene()->FindObjectOfType<Cor::Player::PlayerFight>();
        if (frame % 30 == 0) fight->Attack();
        if (frame % 400 == 0) fight->SpellAttack();
        engine.Frame(kDt);
    }
};

void HeroFrame(benchmark::State& state) {
    HeroAlone scene;
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    long long frame = 120;
    const long long allocsBefore = Bench::HeapAllocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Frame(frame++);
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const long long allocs = Bench::HeapAllocations() - allocsBefore;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["frame_us"] = median;
    state.counters["frame_pct"] = 100.0 * median / kFrameUs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(samples.size());
}
BENCHMARK(HeroFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
