/*
 * Pins down when a destroyed object goes and what stops with it. Destruction takes effect at the
 * end of a frame and takes along the children, components, sequences, delayed calls, tweens and
 * event listeners. The tests step frames by hand and read the outcome from the call log, from
 * counters and from handles, which turn empty once their target is gone. Raw pointers kept from
 * loading are used only while their object still exists.
 */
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
        // Destroys in Update of the second frame, so the LateUpdate of that same frame can check
        // that everything is still there.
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
        // Made with the doomed object as its parent, which is the only reason it goes too; nothing
        // destroys it directly.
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
        // The child starts one of each kind of work that could outlive it. Every callback holds a
        // reference to the recorder, so one that ran after the destruction would use a dead
        // component.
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
    // Cleared after the request, so the log shows just the last frame and what follows it.
    log.clear();
    Frames(1);
    event.Invoke();
    EXPECT_EQ(Pick(log, {"sequence", "OnDestroy"}),
              (CallLog{"Child:sequence", "Doomed:OnDestroy", "Child:OnDestroy"}));
    // At 60 frames a second this is two seconds, past both the 0.5 s call and the 1 s tween, so
    // neither is merely still waiting.
    Frames(120);
    event.Invoke();
    // The single entry is the sequence's step in the object's last frame.
    EXPECT_EQ(Pick(log, {"listener", "sequence", "invoke", "tween"}), CallLog{"Child:sequence"});
    EXPECT_EQ(scene().scheduler().PendingCount(), 0u);
    EXPECT_EQ(scene().tweens().ActiveCount(), 0u);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(DestructionTest, DelayedDestructionWaitsForItsDelay) {
    struct Case {
        float delay;
        // A delay of 0.5 s is 30 frames at 60 a second, and the object goes at the end of the
        // frame after them, the 31st. No delay means the end of the first frame itself.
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
        // The limit of 200 frames ends the loop if the object is never destroyed, and the check
        // below then fails.
        while (target && frame() - first < 200)
            Frames(1);
        EXPECT_EQ(frame() - first, c.destroyedInFrame);
    }
}

TEST_F(DestructionTest, DestroyingSomeOfManyObjectsStopsOnlyTheirOwnWork) {
    constexpr int kCount = 12;
    std::vector<GameObject*> objects;
    // Sized in advance and never resized, because the sequences keep pointers to their elements.
    std::vector<int> ticks(kCount, 0), calls(kCount, 0), tweensDone(kCount, 0);
    Load([&](Scene& s) {
        for (int i = 0; i < kCount; ++i) {
            GameObject& o = s.CreateObject("O" + std::to_string(i));
            objects.push_back(&o);
            AddRecorder(o, o.name).onStart = [&, i](Recorder& r) {
                // The counter is passed as a parameter, not captured. A coroutine copies its
                // parameters into its own frame, while captures stay in the lambda object, which
                // is a temporary here and gone by the time the sequence resumes.
                r.StartSequence([](int* tick) -> Sequence {
                    for (;;) {
                        co_await Wait(0.0f);
                        ++*tick;
                    }
                }(&ticks[i]));
                r.Invoke([&, i] { ++calls[i]; }, 0.5f);
                r.scene().tweens().Move(r.gameObject(), glm::vec3(1.0f), 0.4f).OnComplete([&, i] {
                    ++tweensDone[i];
                });
            };
        }
    });
    Frames(2);
    // Takes objects 0, 3, 6 and 9, so the work to be removed lies scattered among work that must
    // go on.
    for (int i = 0; i < kCount; i += 3)
        scene().Destroy(*objects[static_cast<size_t>(i)]);
    Frames(1);
    // Copied after the frame in which the four objects went, so from here on their counters must
    // stand still.
    const std::vector<int> ticksAtDestruction = ticks;
    // One second, long enough for the 0.4 s tweens and 0.5 s calls of the survivors to finish,
    // each exactly once.
    Frames(60);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const bool destroyed = i % 3 == 0;
        EXPECT_EQ(ticks[static_cast<size_t>(i)] - ticksAtDestruction[static_cast<size_t>(i)],
                  destroyed ? 0 : 60);
        EXPECT_EQ(calls[static_cast<size_t>(i)], destroyed ? 0 : 1);
        EXPECT_EQ(tweensDone[static_cast<size_t>(i)], destroyed ? 0 : 1);
    }
    // The delayed calls are done, and the endless sequences of the 12 - 4 = 8 survivors remain.
    EXPECT_EQ(scene().scheduler().PendingCount(), static_cast<size_t>(kCount - kCount / 3)); // the sequences
    EXPECT_EQ(scene().tweens().ActiveCount(), 0u);
}

} // namespace
} // namespace Platform::Testing
