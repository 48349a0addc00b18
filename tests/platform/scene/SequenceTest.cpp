/*
 * Pins down in which frame coroutine sequences and delayed calls resume, in what order, and what
 * ends them. The tests start them through Recorder components, step whole frames of 1/60 s and
 * compare frame numbers or log entries. A sequence belongs to the component that started it and
 * ends when that component stops its sequences or its object is deactivated or destroyed; a
 * delayed call survives the first two. Within a frame the work runs in the order it was started,
 * so moving a start in a test also changes the expected list.
 */
#include "EngineFixture.h"

namespace Platform::Testing {
namespace {

using SequenceTest = EngineTest;

// Waits for the given times one after another and records the frame and time of each resumption.
// The waits are taken by value because a coroutine keeps its parameters across suspensions; a
// reference could point to a list that is gone by the second wait. What the pointers refer to must
// outlive the sequence.
Sequence WaitEach(Recorder* r, std::vector<float> waits, std::vector<long long>* frames,
                  std::vector<double>* times) {
    for (float w : waits) {
        co_await Wait(w);
        frames->push_back(r->time().frameCount);
        times->push_back(r->time().time);
    }
}

TEST_F(SequenceTest, WaitResumesInTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        std::vector<float> waits;
        bool fromLateUpdate; // started in frame 1 (t = 1/60) from Update, or from LateUpdate
        std::vector<long long> resumedIn;
    };
    // Frame n is at n/60 s and the start is in frame 1. A wait of 0.15 s is nine frames, so it is
    // due at 10/60 s and resumes in frame 10; a second one counts from there and ends in frame 19.
    // A zero wait still gives up the rest of its frame, so three of them resume in frames 2, 3 and
    // 4, also when started from LateUpdate.
    const Case cases[] = {
        {{0.15f}, false, {10}},
        {{0.0f}, false, {2}},
        {{0.0f, 0.0f, 0.0f}, false, {2, 3, 4}},
        {{0.15f, 0.15f}, false, {10, 19}},
        {{1.0f / 60}, false, {2}},
        {{0.5f}, false, {31}},
        {{0.0f}, true, {2}},
        {{0.15f}, true, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first wait " << c.waits[0] << " of " << c.waits.size()
                                        << (c.fromLateUpdate ? " from LateUpdate" : " from Update"));
        MemorySaveStore caseStore;
        // A new engine for each case makes the frame count and the clock start afresh, which the
        // expected frame numbers rely on.
        Engine caseEngine(caseStore, 1);
        std::vector<long long> resumedIn;
        std::vector<double> times;
        caseEngine.RegisterScene(0, [&](Scene& s) {
            Recorder& r = s.CreateObject("R").AddComponent<Recorder>(log, "R");
            Recorder::Hook start = [&](Recorder& self) {
                // The hook runs in every frame, so without this check a new sequence would start
                // each time.
                if (self.time().frameCount == 1)
                    self.StartSequence(WaitEach(&self, c.waits, &resumedIn, &times));
            };
            (c.fromLateUpdate ? r.onLateUpdate : r.onUpdate) = start;
        });
        caseEngine.LoadSceneNow(0);
        // 70 frames are well past the latest expected resumption, frame 31, so a surplus one would
        // show up in the list as well.
        for (int i = 0; i < 70; ++i)
            caseEngine.Frame(kFrame);
        EXPECT_EQ(resumedIn, c.resumedIn);
        ASSERT_FALSE(times.empty());
        // The small allowance covers rounding where the due time falls exactly on a frame, as with
        // 0.15 s and frame 10.
        EXPECT_GE(times[0] + 1e-6, kFrame + c.waits[0]);
    }
}

// Five steps 0.06 s apart from one start, at 60 frames a second: timed from the start they
// keep the rhythm (each on the first frame at or after its time); chained waits each take four
// frames and fall behind.
TEST_F(SequenceTest, WaitUntilKeepsARhythmThatChainedWaitsLose) {
    std::vector<long long> timed, chained;
    Load([&](Scene& s) {
        Recorder& r = AddRecorder(s.CreateObject("R"), "R");
        r.onStart = [&](Recorder& self) {
            // The lambda captures nothing and gets its pointers as parameters. Captures would live
            // in the temporary lambda object, which is gone after this statement, while parameters
            // are kept in the coroutine until it ends.
            self.StartSequence([](Recorder* me, std::vector<long long>* out) -> Sequence {
                const double begin = me->time().time;
                for (int k = 1; k <= 5; ++k) {
                    // Counted in frames, the start is 1 and a step is 3.6, so the due points are
                    // 4.6, 8.2, 11.8, 15.4 and 19. Rounded up they give frames 5, 9, 12, 16 and
                    // 19, and no rounding carries over to the next step.
                    co_await WaitUntil(begin + 0.06 * k);
                    out->push_back(me->time().frameCount);
                }
            }(&self, &timed));
            self.StartSequence([](Recorder* me, std::vector<long long>* out) -> Sequence {
                for (int k = 1; k <= 5; ++k) {
                    // Here each wait counts from the frame that ended the last one: 1 + 3.6 gives
                    // frame 5, then 5 + 3.6 gives frame 9, and so on to 21.
                    co_await Wait(0.06f);
                    out->push_back(me->time().frameCount);
                }
            }(&self, &chained));
        };
    });
    Frames(30);
    EXPECT_EQ(timed, (std::vector<long long>{5, 9, 12, 16, 19}));
    EXPECT_EQ(chained, (std::vector<long long>{5, 9, 13, 17, 21}));
}

TEST_F(SequenceTest, StopAllSequencesStopsOnlyTheCallersSequences) {
    Recorder *a = nullptr, *b = nullptr;
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("O");
        // Both recorders sit on one object, so the test tells stopping by component from stopping
        // by object.
        a = &AddRecorder(o, "A");
        b = &AddRecorder(o, "B");
        a->onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
        b->onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
    });
    Frames(3);
    a->StopAllSequences();
    log.clear();
    Frames(3);
    EXPECT_EQ(Pick(log, {"sequence"}), (CallLog{"B:sequence", "B:sequence", "B:sequence"}));
}

TEST_F(SequenceTest, DeactivationStopsSequencesForGood) {
    GameObject* parent = nullptr;
    Load([&](Scene& s) {
        parent = &s.CreateObject("Parent");
        GameObject& child = s.CreateObject("Child", parent);
        for (auto [object, name] :
             {std::pair{parent, "P"}, std::pair{&child, "C"}, std::pair{&s.CreateObject("Other"), "O"}})
            AddRecorder(*object, name).onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
    });
    Frames(2);
    // Switching off the parent must also end the child's sequence, though the child itself is not
    // touched.
    parent->SetActive(false);
    Frames(2);
    parent->SetActive(true);
    // Cleared after the reactivation, so only the ten frames in which a resumed sequence could log
    // are compared.
    log.clear();
    Frames(10);
    EXPECT_EQ(Pick(log, {"sequence"}), CallLog(10, "O:sequence"));
}

TEST_F(SequenceTest, SequenceStartedOnAnInactiveObjectDoesNotRun) {
    Recorder* sleeper = nullptr;
    Recorder* hidden = nullptr;
    Load([&](Scene& s) {
        GameObject& never = s.CreateObject("Never");
        never.SetActive(false);
        sleeper = &AddRecorder(never, "Never");
        hidden = &AddRecorder(s.CreateObject("Hidden"), "Hidden");
    });
    Frames(1);
    hidden->gameObject().SetActive(false);
    // Both objects are inactive here, one since before its component was added and one after a
    // frame of normal running. Neither start may run a step now, nor be kept and made up for once
    // the object is active again.
    sleeper->StartSequence(NoteEveryFrame(sleeper));
    hidden->StartSequence(NoteEveryFrame(hidden));
    Frames(3);
    sleeper->gameObject().SetActive(true);
    hidden->gameObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(Pick(log, {"begin", "sequence"}).empty());
}

enum class SelfAction { StopAll, Deactivate, Destroy };

// Ends its own sequence from inside a running step, either in the first step or after a wait. The
// step must still run to its next co_await, so "rest of the step" is logged; the sequence must not
// resume after that. Destroying the object in the middle is possible because it goes only at the
// end of the frame, which leaves r usable for the note.
Sequence ActOnItself(Recorder* r, SelfAction action, bool beforeFirstWait) {
    if (!beforeFirstWait) co_await Wait(0.1f);
    switch (action) {
    case SelfAction::StopAll:
        r->StopAllSequences();
        break;
    case SelfAction::Deactivate:
        r->gameObject().SetActive(false);
        break;
    case SelfAction::Destroy:
        r->scene().Destroy(r->gameObject());
        break;
    }
    r->Note("rest of the step"); // a step always runs to its next wait
    co_await Wait(0.0f);
    r->Note("after");
    co_await Wait(0.5f);
    r->Note("later");
}

TEST_F(SequenceTest, SequenceEndingItselfIsSafeAndStaysEnded) {
    for (SelfAction action : {SelfAction::StopAll, SelfAction::Deactivate, SelfAction::Destroy}) {
        // Covers three actions at two moments, six runs, each in a freshly loaded scene with an
        // emptied log.
        for (bool beforeFirstWait : {true, false}) {
            SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(action)
                                            << (beforeFirstWait ? " before" : " after") << " the first wait");
            log.clear();
            GameObject* object = nullptr;
            engine.RegisterScene(1, [&](Scene& s) {
                object = &s.CreateObject("Self");
                AddRecorder(*object, "Self").onStart = [&](Recorder& r) {
                    r.StartSequence(ActOnItself(&r, action, beforeFirstWait));
                };
            });
            engine.LoadSceneNow(1);
            // Enough for the action to happen in both variants, since the first wait of 0.1 s is
            // six frames.
            Frames(10);
            // Tempts the sequence to come back. Only this action leaves an object to switch on;
            // after Destroy the pointer is no longer valid.
            if (action == SelfAction::Deactivate) object->SetActive(true);
            Frames(60);
            EXPECT_EQ(Pick(log, {"rest", "after", "later"}), CallLog{"Self:rest of the step"});
            // Nothing may stay behind in the scheduler, not even an entry that would never run.
            EXPECT_EQ(scene().scheduler().PendingCount(), 0u);
        }
    }
}

TEST_F(SequenceTest, DelayedCallsDieWithTheirObjectButNotWithDeactivation) {
    Recorder *hidden = nullptr, *doomed = nullptr;
    std::vector<long long> calledIn;
    Load([&](Scene& s) {
        hidden = &AddRecorder(s.CreateObject("Hidden"), "Hidden");
        doomed = &AddRecorder(s.CreateObject("Doomed"), "Doomed");
        for (Recorder* r : {hidden, doomed})
            r->onStart = [&](Recorder& self) {
                // Asked for in frame 1 with 0.5 s, or 30 frames, to go, so it is due in frame 31,
                // long after the changes made following frame 2.
                self.Invoke(
                    [&] {
                        calledIn.push_back(self.time().frameCount);
                        self.Note("invoke");
                    },
                    0.5f);
            };
    });
    Frames(2);
    hidden->gameObject().SetActive(false);
    scene().Destroy(doomed->gameObject());
    Frames(60);
    EXPECT_EQ(Pick(log, {"invoke"}), CallLog{"Hidden:invoke"});
    EXPECT_EQ(calledIn, std::vector<long long>{31}); // asked for in frame 1 at t = 1/60
}

// Logs its label once a frame, from the frame after its start, and never ends by itself. The label
// is taken by value so that the coroutine owns its text across the waits.
Sequence NoteEachFrameAs(Recorder* r, std::string what) {
    for (;;) {
        co_await Wait(0.0f);
        r->Note(what);
    }
}

TEST_F(SequenceTest, StoppingOneOwnersSequencesKeepsTheOthersInTheOrderTheyStarted) {
    Recorder *a = nullptr, *b = nullptr, *c = nullptr;
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("O");
        a = &AddRecorder(o, "A");
        b = &AddRecorder(o, "B");
        c = &AddRecorder(s.CreateObject("Other"), "C");
    });
    Frames(1);
    a->StartSequence(NoteEachFrameAs(a, "1"));
    b->StartSequence(NoteEachFrameAs(b, "1"));
    a->StartSequence(NoteEachFrameAs(a, "2"));
    c->StartSequence(NoteEachFrameAs(c, "1"));
    // Frame 1 is at 1/60 s, so 0.05 s later is 4/60 s and the call comes in frame 4, the second of
    // the three frames run below.
    b->Invoke([b] { b->Note("call"); }, 0.05f);
    log.clear();
    Frames(1);
    EXPECT_EQ(Pick(log, {"1", "2"}), (CallLog{"A:1", "B:1", "A:2", "C:1"}));

    a->StopAllSequences();
    b->StopAllSequences(); // its delayed call stays
    a->StartSequence(NoteEachFrameAs(a, "3"));
    log.clear();
    Frames(3);
    // Frames 3, 4 and 5 in turn. The call comes between C and A:3 because it was asked for after
    // the first and before the second; A's new sequence goes to the end and does not take over the
    // old places.
    EXPECT_EQ(Pick(log, {"1", "2", "3", "call"}),
              (CallLog{"C:1", "A:3", "C:1", "B:call", "A:3", "C:1", "A:3"}));

    a->StopAllSequences();
    a->StopAllSequences(); // nothing left to stop
    b->StartSequence(NoteEachFrameAs(b, "4"));
    log.clear();
    Frames(1);
    EXPECT_EQ(Pick(log, {"1", "2", "3", "4"}), (CallLog{"C:1", "B:4"}));
    // The two are C's sequence and B's newest one; the delayed call has been used up and the
    // stopped sequences are gone.
    EXPECT_EQ(scene().scheduler().PendingCount(), 2u);
}

} // namespace
} // namespace Platform::Testing
