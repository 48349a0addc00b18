#include "EngineFixture.h"

#include "platform/scene/SceneEvent.h"

namespace Platform::Testing {
namespace {

using DestructionTest = EngineTest;

TEST_F(DestructionTest, TakesEffectAtTheEndOfTheFrameAndTakesTheChildrenAlong) {
    GameObject* doomed = nullptr;
    Handle<GameObject> object, child;
    Handle<Recorder> component, childComponent;
    bool existedInLateUpdate = false;
    Load([&](Scene& s) {
        Recorder& killer = AddRecorder(s.CreateObject("Killer"), "Killer");
        killer.onUpdate = [&](Recorder& r) {
            if (r.time().frameCount == 2) r.scene().Destroy(*doomed);
        };
        killer.onLateUpdate = [&](Recorder& r) {
            if (r.time().frameCount != 2) return;
            existedInLateUpdate = object && component && child && r.scene().Find("Doomed") == doomed &&
                                  r.scene().Find("Child") != nullptr;
        };
        doomed = &s.CreateObject("Doomed");
        component = &AddRecorder(*doomed, "Doomed");
        GameObject& c = s.CreateObject("Child", doomed);
        childComponent = &AddRecorder(c, "Child");
        object = doomed;
        child = &c;
    });
    const size_t objectsBefore = scene().ObjectCount();
    Frames(2);
    EXPECT_TRUE(existedInLateUpdate);
    EXPECT_FALSE(object);
    EXPECT_FALSE(child);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childComponent);
    EXPECT_EQ(scene().ObjectCount(), objectsBefore - 2);
    EXPECT_EQ(scene().FindIncludingInactive("Child"), nullptr);
    // The doomed object still had its whole last frame.
    EXPECT_EQ(Pick(log, {"LateUpdate", "OnDestroy"}),
              (CallLog{"Killer:LateUpdate", "Doomed:LateUpdate", "Child:LateUpdate", "Killer:LateUpdate",
                       "Doomed:LateUpdate", "Child:LateUpdate", "Doomed:OnDestroy", "Child:OnDestroy"}));
}

TEST_F(DestructionTest, NothingOfADestroyedObjectRunsAgain) {
    SceneEvent event;
    GameObject* doomed = nullptr;
    Load([&](Scene& s) {
        doomed = &s.CreateObject("Doomed");
        AddRecorder(*doomed, "Doomed");
        // Everything lives on the child, which goes with its parent.
        GameObject& child = s.CreateObject("Child", doomed);
        AddRecorder(child, "Child").onStart = [&](Recorder& r) {
            event.AddListener(r, [&r] { r.Note("listener"); });
            r.StartSequence(NoteEveryFrame(&r));
            r.Invoke([&r] { r.Note("invoke"); }, 0.5f);
            r.scene().tweens().Move(r.gameObject(), glm::vec3(5.0f), 1.0f).OnComplete([&r] {
                r.Note("tween");
            });
        };
    });
    Frames(1);
    event.Invoke();
    EXPECT_EQ(Pick(log, {"listener"}), CallLog{"Child:listener"});

    scene().Destroy(*doomed); // between frames: it goes at the end of the next one
    log.clear();
    Frames(1);
    event.Invoke();
    EXPECT_EQ(Pick(log, {"sequence", "OnDestroy"}),
              (CallLog{"Child:sequence", "Doomed:OnDestroy", "Child:OnDestroy"}));
    Frames(120);
    event.Invoke();
    EXPECT_EQ(Pick(log, {"listener", "sequence", "invoke", "tween"}), CallLog{"Child:sequence"});
    EXPECT_EQ(scene().scheduler().PendingCount(), 0u);
    EXPECT_EQ(scene().tweens().ActiveCount(), 0u);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(DestructionTest, DelayedDestructionWaitsForItsDelay) {
    struct Case {
        float delay;
        long long destroyedInFrame; // counted from the scene's first frame, which asks for it
    };
    for (const Case c : {Case{0.0f, 1}, Case{0.5f, 31}, Case{1.0f, 61}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        Handle<GameObject> target;
        engine.RegisterScene(1, [&](Scene& s) {
            GameObject& o = s.CreateObject("Target");
            target = &o;
            AddRecorder(o, "Target").onStart = [&c](Recorder& r) {
                r.scene().Destroy(r.gameObject(), c.delay);
            };
        });
        engine.LoadSceneNow(1);
        const long long first = frame();
        while (target && frame() - first < 200)
            Frames(1);
        EXPECT_EQ(frame() - first, c.destroyedInFrame);
    }
}

} // namespace
} // namespace Platform::Testing
