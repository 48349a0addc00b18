/*
 * Tests two ways to reach something in a scene without holding a pointer to it: a slot for a
 * component that exists once per scene, and points looked up by name. A Keeper puts itself in the
 * slot when it awakes, and an Asker calls on it at each physics step, so comparing their counters
 * shows which calls got through. The slot is static and shared by all scenes and engines, so the
 * tests also check that it reads empty once its scene or object is gone and that each caller gets
 * the instance of its own scene.
 */
#include "EngineFixture.h"

#include "platform/scene/NamedPoints.h"
#include "platform/scene/SceneSlot.h"
#include "platform/view/Camera.h"
#include "platform/view/ScreenPoint.h"

namespace Platform::Testing {
namespace {

// A scene's one-of-a-kind component.
class Keeper final : public Component {
public:
    static SceneSlot<Keeper> Instance;
    int calls = 0;
    // Nothing here takes the instance out again: the slot itself has to read empty once the
    // component is destroyed.
    void Awake() override { Instance.Set(*this); }
};
// This name is the one that the warning about an absent instance shows.
SceneSlot<Keeper> Keeper::Instance{"Keeper"};

// Asks the scene's Keeper for something on every physics step.
class Asker final : public Component {
public:
    int answered = 0;
    void FixedUpdate() override {
        // The caller is passed along to pick the scene and to be named in the warning. The lambda
        // runs only if that scene has a Keeper, so both counters rise together or not at all.
        Keeper::Instance.With(*this, [this](Keeper& k) {
            ++k.calls;
            ++answered;
        });
    }
};

class SceneSlotTest : public EngineTest {
protected:
    std::vector<std::string> warnings;
    void SetUp() override {
        // Set before a test loads a scene, so warnings from the first frame on are caught.
        engine.warningSink = [this](const std::string& w) { warnings.push_back(w); };
    }
};

TEST_F(SceneSlotTest, AnAbsentInstanceIsSkippedWithOneWarningPerScene) {
    Asker* asker = nullptr;
    Load([&](Scene& s) { asker = &s.CreateObject("Asker").AddComponent<Asker>(); });
    Frames(30); // several physics steps, each asking
    EXPECT_EQ(asker->answered, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "no Keeper in scene 0; what Asker asks of it is skipped");
    EXPECT_FALSE(Keeper::Instance);
}

TEST_F(SceneSlotTest, TheInstanceServesUntilItsObjectIsDestroyed) {
    Keeper* keeper = nullptr;
    Asker* asker = nullptr;
    Load([&](Scene& s) {
        asker = &s.CreateObject("Asker").AddComponent<Asker>(); // made first: order does not matter
        keeper = &s.CreateObject("Keeper").AddComponent<Keeper>();
    });
    Frames(6);
    // Only more than zero is asked for, as the number of physics steps need not match the number
    // of frames.
    EXPECT_GT(keeper->calls, 0);
    EXPECT_EQ(keeper->calls, asker->answered);
    EXPECT_EQ(Keeper::Instance.Get(), keeper);
    EXPECT_TRUE(warnings.empty());

    scene().Destroy(keeper->gameObject());
    Frames(1);
    // Read after the frame in which the Keeper goes, since it may still answer during that last
    // frame.
    const int answered = asker->answered;
    Frames(6);
    EXPECT_EQ(asker->answered, answered);
    EXPECT_FALSE(Keeper::Instance);
    // There was none before the destruction, so this one comes from the Asker asking in vain
    // afterwards.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SceneSlotTest, AnInstanceLeftFromAnUnloadedSceneReadsEmpty) {
    // Scene 1 has an Asker but no Keeper, so an answer there could only come from the scene left
    // behind.
    engine.RegisterScene(1, [](Scene& s) { s.CreateObject("Asker").AddComponent<Asker>(); });
    Load([](Scene& s) { s.CreateObject("Keeper").AddComponent<Keeper>(); });
    Frames(2);
    ASSERT_TRUE(Keeper::Instance);
    engine.LoadScene(1);
    Frames(3);
    EXPECT_FALSE(Keeper::Instance);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("scene 1"), std::string::npos);
}

// Two engines side by side (as tests and tools make them): each caller reaches the instance of
// its own scene, not the one set last.
TEST_F(SceneSlotTest, EachSceneAnswersWithItsOwnInstance) {
    Keeper* mine = nullptr;
    Asker* asker = nullptr;
    Load([&](Scene& s) {
        mine = &s.CreateObject("Keeper").AddComponent<Keeper>();
        asker = &s.CreateObject("Asker").AddComponent<Asker>();
    });
    MemorySaveStore otherStore;
    Engine other(otherStore, 1);
    other.RegisterScene(0, [](Scene& s) { s.CreateObject("Keeper").AddComponent<Keeper>(); });
    other.LoadSceneNow(0);
    // Makes sure the setup is right: if the slot still held this scene's Keeper, the next check
    // would pass without proving anything.
    ASSERT_NE(Keeper::Instance.Get(), mine); // the other engine's was set last
    EXPECT_EQ(Keeper::Instance.For(*asker), mine);
    Frames(3);
    EXPECT_EQ(mine->calls, asker->answered);
    EXPECT_GT(mine->calls, 0);
}

using NamedPointsTest = EngineTest;

TEST_F(NamedPointsTest, NamesResolveThroughTheirKindsResolverAndProjectWithTheMainCamera) {
    Camera* camera = nullptr;
    Load([&](Scene& s) {
        GameObject& eye = s.CreateObject("Camera");
        // Ten units back along z and looking towards the origin, so the point "a" lies in the
        // middle of the picture.
        eye.transform.SetPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();
        // The resolver is registered for the kind before the colon and receives the text after it,
        // so "spot:a" calls it with "a".
        s.System<NamedPoints>().Add("spot", [](std::string_view argument) -> std::optional<glm::vec3> {
            if (argument == "a") return glm::vec3(0, 0, 0);
            if (argument == "b") return glm::vec3(2, 1, 0);
            return std::nullopt;
        });
    });
    Frames();
    struct Case {
        const char* name;
        bool found;
    };
    // The refused names fail at different stages: "spot:c" reaches the resolver and gets nothing,
    // "other:a" has a kind that was never added, and "spot" has no colon.
    const Case cases[] = {{"spot:a", true}, {"spot:b", true},   {"spot:c", false}, {"spot:", false},
                          {"spot", false},  {"other:a", false}, {":a", false},     {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<glm::vec3> world = FindNamedPoint(scene(), c.name);
        const std::optional<glm::vec2> screen = NamedPointOnScreen(scene(), c.name);
        EXPECT_EQ(world.has_value(), c.found);
        ASSERT_EQ(screen.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*screen, glm::vec2(camera->WorldToScreenPoint(*world)));
        }
    }
    // The middle of a 1280 by 720 screen.
    EXPECT_EQ(*NamedPointOnScreen(scene(), "spot:a"), glm::vec2(640, 360)); // straight ahead

    // The position in the world does not depend on a camera, so only the lookup on the screen
    // comes back empty.
    camera->gameObject().SetActive(false); // nothing shows the point
    EXPECT_FALSE(NamedPointOnScreen(scene(), "spot:a"));
    EXPECT_TRUE(FindNamedPoint(scene(), "spot:a"));
}

} // namespace
} // namespace Platform::Testing
