/*
 * Tests per-renderer material copies, particle systems and growing decals against a running engine
 * scene. Each test first calls Load, then creates or shows objects and, where time matters,
 * advances it with Frames at 60 frames to the second, so 30 frames are 0.5 s. Pointers filled
 * inside the Load callback are used after it returns, while objects expected to destroy themselves
 * are watched through handles that turn false. Particle counts are exact or nearly so, which makes
 * the frame numbers part of what is tested.
 */
#include "EngineFixture.h"

#include "platform/core/Random.h"
#include "platform/view/Rendering.h"

namespace Platform::Testing {
namespace {

using RenderingTest = EngineTest;

TEST_F(RenderingTest, OwnMaterialIsCopiedOnFirstUseAndLeavesTheSharedOneAlone) {
    MeshRenderer *first = nullptr, *second = nullptr;
    const MaterialRef shared = MakeMaterial("Soldier", {0.2f, 0.4f, 0.9f, 1.0f});
    Load([&](Scene& s) {
        first = &s.CreateObject("First").AddComponent<MeshRenderer>();
        second = &s.CreateObject("Second").AddComponent<MeshRenderer>();
        first->SetSharedMaterial(shared);
        second->SetSharedMaterial(shared);
    });
    // The first call to material() makes the copy, so this write already lands on the renderer's
    // own material. Had it gone through to the shared one, the check on `shared` below would read
    // 2.
    first->material().SetFloat("_OutlineWidth", 2.0f);
    Material* own = &first->material();
    own->color = {1, 0, 0, 1};
    EXPECT_EQ(&first->material(), own) << "one copy, kept";
    EXPECT_EQ(first->material().GetFloat("_OutlineWidth"), 2.0f);
    EXPECT_EQ(shared->GetFloat("_OutlineWidth"), 0.0f);
    EXPECT_EQ(shared->color, glm::vec4(0.2f, 0.4f, 0.9f, 1.0f));
    EXPECT_EQ(second->sharedMaterial, shared);
    EXPECT_EQ(first->material().name, "Soldier");

    first->SetSharedMaterial(shared); // back on the shared one: the next change copies again
    EXPECT_EQ(first->sharedMaterial, shared);
    first->material().color = {0, 1, 0, 1};
    EXPECT_EQ(shared->color, glm::vec4(0.2f, 0.4f, 0.9f, 1.0f));
}

// A blood splash as a template makes it: bursts on creation and removes itself when done.
Template Splash(Random* stream = nullptr) {
    // Only the stream's address is captured, so a stream passed in must outlive the splashes that
    // draw from it. The settings are written after AddComponent, so the tests rely on the system
    // starting to play only once this function has returned.
    return [stream](GameObject& root) {
        root.name = "Splash";
        ParticleSystem& p = root.AddComponent<ParticleSystem>();
        p.settings.playOnAwake = true;
        p.settings.burstCount = 12;
        p.settings.duration = 0.1f;
        p.settings.lifetime = 0.5f;
        p.settings.stopAction = ParticleSystem::StopAction::Destroy;
        p.random = stream;
    };
}

TEST_F(RenderingTest, SplashBurstsAndDestroysItsObjectAfterItsLifetime) {
    Load([](Scene&) {});
    Handle<GameObject> splash = scene().Instantiate(Splash(), {1, 2, 3}, glm::quat(1, 0, 0, 0));
    // Handles, not raw pointers: the object destroys itself later in the test, and only a handle
    // can then be asked whether it still exists.
    Handle<ParticleSystem> particles = splash->GetComponent<ParticleSystem>();
    ASSERT_EQ(particles->particles().size(), 12u) << "the burst comes out on creation";
    EXPECT_EQ(particles->particles()[0].position, glm::vec3(1, 2, 3));
    Frames(3);
    EXPECT_NE(particles->particles()[0].position, glm::vec3(1, 2, 3)) << "particles fly";

    Frames(16); // 0.32 s: the shortest lifetime is 0.35 s
    ASSERT_TRUE(splash);
    EXPECT_EQ(particles->particles().size(), 12u);
    // Emission ended after the 0.1 s duration, yet the system counts as playing while particles
    // are alive. The stop action has to wait for that second state to end, or the splash would
    // vanish in mid-air.
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_TRUE(particles->isPlaying());
    Frames(12); // 0.52 s: every particle is gone, and so is the splash
    EXPECT_FALSE(splash);
    EXPECT_FALSE(particles);
}

// A splash made after one has finished takes the storage the finished one gave back: the new
// one still starts with only its own burst, and nothing of the old one is reachable any more.
TEST_F(RenderingTest, ASplashInTheStorageOfAFinishedOneIsNewInEveryWay) {
    Load([](Scene&) {});
    Handle<GameObject> first = scene().Instantiate(Splash(), {1, 2, 3}, glm::quat(1, 0, 0, 0));
    Handle<ParticleSystem> firstParticles = first->GetComponent<ParticleSystem>();
    // Plain addresses are noted now because the handles give nothing once the object is gone. They
    // are only compared, never dereferenced.
    const void* firstObject = first.Get();
    const void* firstSystem = firstParticles.Get();
    Frames(31);
    ASSERT_FALSE(first);

    Handle<GameObject> second = scene().Instantiate(Splash(), {4, 5, 6}, glm::quat(1, 0, 0, 0));
    Handle<ParticleSystem> secondParticles = second->GetComponent<ParticleSystem>();
    // If the storage were not reused, the checks below would pass without testing anything, so a
    // different address ends the test here.
    ASSERT_EQ(static_cast<const void*>(second.Get()), firstObject) << "the case under test: storage reused";
    ASSERT_EQ(static_cast<const void*>(secondParticles.Get()), firstSystem);
    EXPECT_FALSE(first) << "the old handles read empty though their address is in use again";
    EXPECT_FALSE(firstParticles);
    EXPECT_TRUE(second);
    ASSERT_EQ(secondParticles->particles().size(), 12u) << "its own burst and nothing else";
    // No frame has run since creation, so every particle must still sit at the new splash's
    // origin; one left over from the first would not be at (4, 5, 6).
    for (const ParticleSystem::Particle& p : secondParticles->particles())
        EXPECT_EQ(p.position, glm::vec3(4, 5, 6));
    std::vector<ParticleSystem*> systems;
    scene().FindObjectsOfType(systems);
    EXPECT_EQ(systems, std::vector<ParticleSystem*>{secondParticles.Get()});
    Frames(31);
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondParticles);
}

TEST_F(RenderingTest, LoopingEmissionRunsAtItsRateUntilStopped) {
    ParticleSystem* fountain = nullptr;
    Load([&](Scene& s) {
        fountain = &s.CreateObject("Fountain").AddComponent<ParticleSystem>();
        fountain->settings.looping = true;
        fountain->settings.duration = 0.5f;
        fountain->settings.burstCount = 2; // at the start of every run
        fountain->settings.emissionRate = 30.0f;
        // Far longer than the 1.5 s this test runs, so no particle expires and the count shows
        // emission alone.
        fountain->settings.lifetime = 10.0f;
        fountain->settings.stopAction = ParticleSystem::StopAction::Disable;
    });
    fountain->Play();
    Frames(60); // runs start at 0, 0.5 and 1.0 s: three bursts, plus 30 a second
    // The tolerance of 1 allows for rounding of the steady emission, but not for a missing burst:
    // two bursts would give 34, outside 35 to 37.
    EXPECT_NEAR(static_cast<double>(fountain->particles().size()), 2 * 3 + 30, 1.0);
    EXPECT_TRUE(fountain->isEmitting());

    fountain->Stop();
    const size_t flying = fountain->particles().size();
    Frames(30);
    EXPECT_EQ(fountain->particles().size(), flying) << "stopping ends emission, not the particles";
    EXPECT_TRUE(fountain->gameObject().activeSelf());

    // Passing true also removes the flying particles at once; the object itself is disabled only
    // in the next frame.
    fountain->Stop(true);
    EXPECT_TRUE(fountain->particles().empty());
    Frames(1);
    EXPECT_FALSE(fountain->gameObject().activeSelf()) << "the stop action runs once all are gone";
}

TEST_F(RenderingTest, ParticlesDrawFromTheirOwnStreamNotFromGameplayRandom) {
    Load([](Scene&) {});
    for (int i = 0; i < 5; ++i)
        scene().Instantiate(Splash(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Frames(10);
    // The comparison relies on the engine's stream being seeded with 42. A single draw by the five
    // splashes would shift it and make the next numbers differ.
    Random untouched(42);
    EXPECT_EQ(engine.random().NextU32(), untouched.NextU32()) << "the gameplay stream drew nothing";

    // The same stream gives the same splash.
    Random one(7), two(7);
    Handle<GameObject> a = scene().Instantiate(Splash(&one), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Handle<GameObject> b = scene().Instantiate(Splash(&two), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    const auto& pa = a->GetComponent<ParticleSystem>()->particles();
    const auto& pb = b->GetComponent<ParticleSystem>()->particles();
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i)
        EXPECT_EQ(pa[i].velocity, pb[i].velocity);
}

TEST_F(RenderingTest, AnEffectShownAgainPlaysAgainAndHiddenItDropsItsParticles) {
    ParticleSystem* fire = nullptr;
    Load([&](Scene& s) {
        GameObject& object = s.CreateObject("Fire");
        fire = &object.AddComponent<ParticleSystem>();
        fire->settings.playOnAwake = true;
        fire->settings.looping = true;
        fire->settings.emissionRate = 20.0f;
        object.SetActive(false); // at rest until it is called for
    });
    Frames(10);
    EXPECT_FALSE(fire->isPlaying());
    // The second round shows that hiding leaves the effect able to start again.
    for (int shown = 1; shown <= 2; ++shown) {
        SCOPED_TRACE(testing::Message() << "shown " << shown << " times");
        fire->gameObject().SetActive(true);
        Frames(30);
        EXPECT_TRUE(fire->isEmitting());
        // Half a second at 20 a second adds only about 10 particles, so passing 20 also depends on
        // settings left at their defaults here.
        EXPECT_GT(fire->particles().size(), 20u);
        fire->gameObject().SetActive(false);
        EXPECT_FALSE(fire->isPlaying());
    }
}

TEST_F(RenderingTest, DecalGrowsToItsRadiusFromWhenItIsShown) {
    GrowingDecal* pool = nullptr;
    Load([&](Scene& s) {
        GameObject& object = s.CreateObject("Pool");
        pool = &object.AddComponent<GrowingDecal>();
        pool->radius = 0.8f;
        pool->growTime = 1.0f;
        pool->thickness = 0.02f;
        object.SetActive(false);
    });
    // As long as the whole growTime: had it grown while hidden, it would be at full radius when
    // shown.
    Frames(60); // hidden: it does not grow meanwhile
    pool->gameObject().SetActive(true);
    EXPECT_EQ(pool->currentRadius(), 0.0f);
    // The scale is twice the radius across and half the thickness in height, so 0.02 gives 0.01
    // here and a radius of 0.8 gives 1.6 below.
    EXPECT_EQ(pool->transform().localScale(), glm::vec3(0.0f, 0.01f, 0.0f));
    Frames(30);
    // Halfway through growTime, steady growth would have reached just 0.4, so a larger radius
    // proves the fast start.
    EXPECT_GT(pool->currentRadius(), 0.4f) << "spreads fast at first";
    EXPECT_LT(pool->currentRadius(), 0.8f);
    // 70 frames in all, about 1.17 s, is past growTime: the radius must stop at 0.8 and not
    // overshoot.
    Frames(40);
    EXPECT_FLOAT_EQ(pool->currentRadius(), 0.8f);
    EXPECT_FLOAT_EQ(pool->transform().localScale().x, 1.6f);
    EXPECT_FLOAT_EQ(pool->transform().localScale().z, 1.6f);
    EXPECT_EQ(pool->mesh, Primitive::Cylinder);
}

} // namespace
} // namespace Platform::Testing
