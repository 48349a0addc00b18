/*
 * Pins down the order in which the engine wakes, starts, steps and ends components. Each test
 * fills a scene, mostly with recorders that write "name:hook" entries into a shared log, runs some
 * frames and compares the filtered log with a list. Frames last a sixtieth of a second and are
 * counted from 1, while physics steps fall due every 20 ms of virtual time, so frames 1, 7 and 13
 * have no FixedUpdate. Adding or removing a frame in a test therefore shifts which of its lists
 * contain one.
 */
#include "EngineFixture.h"

#include "platform/ui/Ui.h"

#include <algorithm>

namespace Platform::Testing {
namespace {

// Gives the position of the first match; an entry that is absent yields log.size() and so sorts
// behind every entry that is present.
size_t IndexOf(const CallLog& log, const std::string& entry) {
    return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

// The hooks of one object, in the order they came.
CallLog HooksOf(const CallLog& log, const std::string& name) {
    CallLog out;
    // The colon belongs to the prefix: asking for "T" must not pick up "TC:Awake". A matching
    // entry such as "T:Awake" is cut to "Awake".
    for (const std::string& e : Pick(log, {"Awake", "Start", "Update", "FixedUpdate", "LateUpdate"}))
        if (e.rfind(name + ":", 0) == 0) out.push_back(e.substr(name.size() + 1));
    return out;
}

using EngineLoopTest = EngineTest;

TEST_F(EngineLoopTest, NewSceneAwakesEveryObjectBeforeAnyStartAndStartsBeforeFirstUpdates) {
    Load([this](Scene& s) {
        GameObject& a = s.CreateObject("A");
        AddRecorder(a, "A").onAwake = [this](Recorder& r) {
            // Made during a creation step: awake at once, started with the others.
            AddRecorder(r.scene().CreateObject("Late"), "Late");
        };
        AddRecorder(s.CreateObject("B", &a), "B");
        AddRecorder(s.CreateObject("C"), "C");
    });
    // Late wakes inside A's Awake, ahead of B and C, which were created before it. No Start may
    // show up yet, since no frame has run.
    EXPECT_EQ(Pick(log, {"Awake", "Start"}), (CallLog{"A:Awake", "Late:Awake", "B:Awake", "C:Awake"}));

    Frames(2);
    const std::vector<std::string> names{"A", "B", "C", "Late"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (const std::string& other : names)
            EXPECT_LT(IndexOf(log, other + ":Awake"), IndexOf(log, name + ":Start"));
        const CallLog hooks = HooksOf(log, name);
        ASSERT_GE(hooks.size(), 3u);
        EXPECT_EQ(hooks[0], "Awake");
        EXPECT_EQ(hooks[1], "Start");
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "Start"), 1);
    }
}

TEST_F(EngineLoopTest, InstantiatedObjectIsCompleteWhenCreatedAndStartsBeforeItsFirstFrame) {
    const glm::vec3 spawnAt(3.0f, 0.0f, -2.0f);
    bool awakeSawChild = false;
    glm::vec3 awakePosition(0.0f);
    Template source = [&](GameObject& root) {
        root.name = "T";
        // The child is created only after this hook is set. The hook can find it only if Awake is
        // held back until the whole template has run.
        AddRecorder(root, "T").onAwake = [&](Recorder& r) {
            GameObject* child = r.gameObject().FindChild("TChild");
            awakeSawChild = child && child->GetComponent<Recorder>();
            awakePosition = r.transform().position();
        };
        AddRecorder(root.scene().CreateObject("TChild", &root), "TC");
    };
    long long spawnFrame = 0;
    Load([&](Scene& s) {
        AddRecorder(s.CreateObject("Spawner"), "S").onUpdate = [&](Recorder& r) {
            // Spawning in the Update of frame 2 leaves that frame's LateUpdate still to come, and
            // the new object must not receive it.
            if (r.time().frameCount != 2) return;
            spawnFrame = r.time().frameCount;
            GameObject& made = r.scene().Instantiate(source, spawnAt, glm::quat(1, 0, 0, 0));
            // The caller finds every creation step done.
            EXPECT_EQ(HooksOf(log, "T"), CallLog{"Awake"});
            EXPECT_EQ(HooksOf(log, "TC"), CallLog{"Awake"});
            EXPECT_EQ(made.name, "T");
        };
    });
    Frames(2);
    ASSERT_EQ(spawnFrame, 2);
    EXPECT_TRUE(awakeSawChild);
    EXPECT_EQ(awakePosition, spawnAt);
    // Nothing of the new object runs in the frame that made it.
    EXPECT_EQ(HooksOf(log, "T"), CallLog{"Awake"});

    Frames(1); // frame 3 has a physics step
    EXPECT_EQ(HooksOf(log, "T"), (CallLog{"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}));
    EXPECT_EQ(HooksOf(log, "TC"), (CallLog{"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(EngineLoopTest, ObjectsATemplateFillsOutsideItsRootWakeInTheCreateCallLikeTheRest) {
    // The scene builder below fills these pointers. The templates capture them by reference and
    // read them only in frame 2, when they are set.
    GameObject* holder = nullptr;
    GameObject* shelf = nullptr; // inactive
    GameObject* panel = nullptr; // hidden by the template
    Template inner = [&](GameObject& root) {
        root.name = "Inner";
        AddRecorder(root, "Inner");
    };
    Template source = [&](GameObject& root) {
        root.name = "T";
        AddRecorder(root, "T");
        Scene& s = root.scene();
        AddRecorder(s.CreateObject("Loose"), "Loose");                // a root of its own
        AddRecorder(s.CreateObject("Held", holder), "Held");          // a child of another object
        AddRecorder(*holder, "Extra");                                // a component on another object
        s.Instantiate(inner, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)); // a nested template's root
        AddRecorder(s.CreateObject("Shelved", shelf), "Shelved");     // under an inactive object
        panel->SetActive(false);
    };
    Load([&](Scene& s) {
        holder = &s.CreateObject("Holder");
        shelf = &s.CreateObject("Shelf");
        shelf->SetActive(false);
        panel = &s.CreateObject("Panel");
        AddRecorder(*panel, "Panel").onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
        AddRecorder(s.CreateObject("Spawner"), "S").onUpdate = [&](Recorder& r) {
            if (r.time().frameCount != 2) return;
            r.scene().Instantiate(source, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            for (const char* name : {"T", "Loose", "Held", "Extra", "Inner"}) {
                SCOPED_TRACE(name);
                EXPECT_EQ(HooksOf(log, name), CallLog{"Awake"});
            }
            // An object under the inactive shelf does not wake with the others; it waits until the
            // shelf is switched on.
            EXPECT_TRUE(HooksOf(log, "Shelved").empty());
            EXPECT_EQ(Pick(log, {"OnDisable"}), CallLog{"Panel:OnDisable"});
        };
    });
    Frames(3); // frame 3 has a physics step
    for (const char* name : {"T", "Loose", "Held", "Extra", "Inner"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HooksOf(log, name), (CallLog{"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}));
    }
    // The panel's sequence writes an entry in each frame it runs, so a count that stays the same
    // over two more frames shows that it ended.
    const size_t sequenceSteps = Pick(log, {"sequence"}).size();
    Frames(2);
    EXPECT_EQ(Pick(log, {"sequence"}).size(), sequenceSteps) << "hiding the panel stopped its sequence";
    shelf->SetActive(true);
    EXPECT_EQ(HooksOf(log, "Shelved"), CallLog{"Awake"});
}

TEST_F(EngineLoopTest, InactiveObjectAwakesWhenFirstActivatedAndStartsOnlyInAnActiveFrame) {
    GameObject* lone = nullptr;
    GameObject* parent = nullptr;
    GameObject* activator = nullptr;
    Load([&](Scene& s) {
        lone = &s.CreateObject("I");
        AddRecorder(*lone, "I");
        lone->SetActive(false);
        parent = &s.CreateObject("P");
        parent->SetActive(false);
        AddRecorder(s.CreateObject("PC", parent), "PC");
        activator = &s.CreateObject("Activator");
        AddRecorder(*activator, "Act").onUpdate = [&](Recorder& r) {
            if (r.time().frameCount == 6) parent->SetActive(true);
        };
    });
    Frames(3);
    EXPECT_TRUE(HooksOf(log, "I").empty());
    EXPECT_TRUE(HooksOf(log, "PC").empty());

    lone->SetActive(true);
    EXPECT_EQ(HooksOf(log, "I"), CallLog{"Awake"});
    // Switching it off again before a frame runs keeps the pending Start waiting; Awake is spent
    // and does not come a second time.
    lone->SetActive(false);
    Frames(2);
    EXPECT_EQ(HooksOf(log, "I"), CallLog{"Awake"}) << "no start before an active frame";

    lone->SetActive(true);
    Frames(1);
    EXPECT_EQ(HooksOf(log, "I"), (CallLog{"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}));

    // Activated by a parent during frame 6: awake then, started in frame 7, before its updates.
    EXPECT_EQ(HooksOf(log, "PC"), CallLog{"Awake"});
    // Frame 7 ends at 116.7 ms, between the steps due at 100 and 120 ms, so this list has no
    // FixedUpdate where the one for frame 6 has.
    Frames(1);
    EXPECT_EQ(HooksOf(log, "PC"), (CallLog{"Awake", "Start", "Update", "LateUpdate"}));
}

TEST_F(EngineLoopTest, MovingAnObjectOutOfOrIntoAnInactiveParentActivatesOrDeactivatesIt) {
    GameObject *pool = nullptr, *item = nullptr, *other = nullptr;
    Load([&](Scene& s) {
        pool = &s.CreateObject("Pool");
        pool->SetActive(false);
        item = &s.CreateObject("Item", pool);
        AddRecorder(*item, "Item").onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
        AddRecorder(s.CreateObject("ItemChild", item), "ItemChild");
        other = &s.CreateObject("Other");
    });
    Frames(2);
    EXPECT_TRUE(HooksOf(log, "Item").empty());

    // Both wake inside SetParent, because moving out from under the inactive pool makes the whole
    // branch active.
    item->SetParent(other);
    EXPECT_EQ(HooksOf(log, "Item"), CallLog{"Awake"});
    EXPECT_EQ(HooksOf(log, "ItemChild"), CallLog{"Awake"});
    Frames(1);
    EXPECT_EQ(HooksOf(log, "Item"), (CallLog{"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}));

    log.clear();
    item->SetParent(pool);
    EXPECT_EQ(Pick(log, {"OnDisable"}), (CallLog{"Item:OnDisable", "ItemChild:OnDisable"}));
    // No Awake or Start follows this second activation. Start is what launched the sequence, so
    // nothing brings that back either. Frames 4 to 6 each have one physics step.
    item->SetParent(nullptr);
    Frames(3);
    EXPECT_EQ(HooksOf(log, "Item"), (CallLog{"FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update",
                                             "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
    EXPECT_TRUE(Pick(log, {"sequence"}).empty()) << "deactivated on the way: its sequence ended";
}

TEST_F(EngineLoopTest, DisabledComponentGetsNoFrameCallbacksAndStartsWhenEnabled) {
    Recorder* off = nullptr;
    Recorder* switcher = nullptr;
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("O");
        switcher = &AddRecorder(o, "On");
        off = &AddRecorder(o, "Off");
        off->SetEnabled(false);
    });
    Frames(12);
    EXPECT_EQ(HooksOf(log, "Off"), CallLog{"Awake"});

    off->SetEnabled(true);
    Frames(2); // frame 13 has no physics step, frame 14 has one
    EXPECT_EQ(HooksOf(log, "Off"),
              (CallLog{"Awake", "Start", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));

    // Disabled by a component that steps before it: nothing more, from that very step on.
    switcher->onFixedUpdate = [&](Recorder&) { off->SetEnabled(false); };
    log.clear();
    // The first step, in frame 15, disables the component before its own FixedUpdate is due. The
    // hook repeats the call in each later step, five in all over frames 15 to 20, yet one
    // OnDisable is logged.
    Frames(6);
    EXPECT_TRUE(HooksOf(log, "Off").empty());
    EXPECT_EQ(Pick(log, {"OnDisable"}), CallLog{"Off:OnDisable"});
}

// Calls the base class's hooks from its own, as a subclass of a library class would.
class DeferringRecorder final : public Recorder {
public:
    using Recorder::Recorder;
    // Update calls the base hook last, the other two call it first, so both orders are covered.
    void Update() override {
        Recorder::Update();
        Component::Update();
    }
    void FixedUpdate() override {
        Component::FixedUpdate();
        Recorder::FixedUpdate();
    }
    void LateUpdate() override {
        Component::LateUpdate();
        Recorder::LateUpdate();
    }
};

// A component that does nothing in a frame: its class overrides no frame hook.
class Idle final : public Component {};

// The base hook runs inside each override here, and the engine must still treat the component as
// one that wants frames; Idle on the same object is the counterpart that overrides nothing.
TEST_F(EngineLoopTest, AnOverrideThatCallsTheBaseHookKeepsGettingItsFrames) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("O");
        o.AddComponent<Idle>();
        o.AddComponent<DeferringRecorder>(log, "Deferring");
    });
    Frames(6); // five physics steps
    const CallLog hooks = HooksOf(log, "Deferring");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "Update"), 6);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "LateUpdate"), 6);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "FixedUpdate"), 5);
}

#ifndef NDEBUG
// Built only when NDEBUG is not defined, since that macro removes assert. EXPECT_DEATH runs its
// statement in a child process, so the scene in the test itself survives each failure and can be
// used for the next.
TEST_F(EngineLoopTest, MisuseInsideTheSceneFailsAnAssertion) {
    Scene& other = Load([](Scene& s) { s.CreateObject("Here"); });
    Scene elsewhere(engine, 7);
    GameObject& foreign = elsewhere.CreateObject("There");
    EXPECT_DEATH(other.Destroy(foreign), "another scene");
    EXPECT_DEATH(other.CreateObject("Child", &foreign), "another scene");
    EXPECT_DEATH(other.Awaken(), "awoken twice");
    AddRecorder(other.CreateObject("Hasty"), "Hasty").onUpdate = [](Recorder& r) {
        r.scene().RunLateUpdate();
    };
    EXPECT_DEATH(Frames(2), "inside another");
}
#endif

TEST_F(EngineLoopTest, OneFrameRunsItsPhasesInOrder) {
    engine.traceSink = [this](const std::string& line) {
        if (line.rfind("scene", 0) == 0) log.push_back("trace:" + line);
    };
    engine.RegisterScene(1, [this](Scene& s) { AddRecorder(s.CreateObject("Next"), "Next"); });
    GameObject* doomed = nullptr;
    Load([&](Scene& s) {
        GameObject& ui = s.CreateObject("Button");
        ui.AddComponent<UiRect>().stretch = true;
        ui.AddComponent<UiButton>().onPress.push_back([this] { log.push_back("ui:press"); });
        Recorder& driver = AddRecorder(s.CreateObject("Driver"), "Driver");
        driver.onStart = [](Recorder& r) { r.StartSequence(NoteEveryFrame(&r)); };
        driver.onUpdate = [&](Recorder& r) {
            if (r.time().frameCount != 2) return;
            // A tween of zero length still waits for the tween phase of this frame, after the
            // sequences, before it reports completion.
            r.scene().tweens().Move(r.gameObject(), glm::vec3(1.0f), 0.0f).OnComplete([this] {
                log.push_back("tween:done");
            });
            // Destroy and LoadScene are only requests here: Doomed still gets its LateUpdate, and
            // the new scene wakes after the old one's objects are gone.
            r.scene().Destroy(*doomed);
            r.engine().LoadScene(1);
        };
        doomed = &s.CreateObject("Doomed");
        AddRecorder(*doomed, "Doomed");
    });
    // Gets Start and the launch of the sequence out of the way; the second frame is the first that
    // has a physics step.
    Frames(1);
    log.clear();
    // The button is stretched over the screen, so this point hits it. The press is handled after
    // the physics step and before Update.
    engine.QueuePointer({PointerInput::Kind::Down, 0, {640.0f, 360.0f}});
    Frames(1);
    const CallLog expected{"Driver:FixedUpdate", "Doomed:FixedUpdate", "ui:press",
                           "Driver:Update",      "Doomed:Update",      "Driver:sequence",
                           "tween:done",         "Driver:LateUpdate",  "Doomed:LateUpdate",
                           "Doomed:OnDestroy",   "Driver:OnDestroy",   "trace:scene 1",
                           "Next:Awake"};
    EXPECT_EQ(Pick(log, {"FixedUpdate", "press", "Update", "sequence", "done", "LateUpdate", "OnDestroy",
                         "scene", "Awake"}),
              expected);
    EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(EngineLoopTest, FixedStepsOfTwentyMillisecondsAreDueByVirtualTime) {
    struct Case {
        float dt;
        int frames;
        int steps;
    };
    // Steps are total time divided by 0.02 s: 12 frames of 1/120 s make 0.1 s and give 5. The
    // totals end right on a step boundary, so a step due at that moment has to be counted despite
    // rounding in dt.
    const Case cases[] = {{1.0f / 60, 6, 5},   {1.0f / 60, 600, 500}, {1.0f / 30, 3, 5},
                          {1.0f / 50, 50, 50}, {0.1f, 2, 10},         {1.0f / 120, 12, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " frames " << c.frames);
        MemorySaveStore caseStore;
        Engine caseEngine(caseStore, 1);
        int steps = 0;
        bool stepTimeRight = true, frameTimeRight = true;
        caseEngine.RegisterScene(0, [&](Scene& s) {
            Recorder& r = s.CreateObject("R").AddComponent<Recorder>(log, "R");
            r.onFixedUpdate = [&](Recorder& self) {
                ++steps;
                // Inside a step deltaTime is the fixed step while frameDelta keeps the frame's
                // length; in Update deltaTime is the frame's length again. The flags gather with
                // &=, so one wrong call fails the case.
                stepTimeRight &= self.time().deltaTime == Time::kFixedStep && self.time().inFixedStep &&
                                 self.time().frameDelta == c.dt;
            };
            r.onUpdate = [&](Recorder& self) {
                frameTimeRight &= self.time().deltaTime == c.dt && !self.time().inFixedStep;
            };
        });
        caseEngine.LoadSceneNow(0);
        for (int i = 0; i < c.frames; ++i)
            caseEngine.Frame(c.dt);
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(stepTimeRight);
        EXPECT_TRUE(frameTimeRight);
    }
}

TEST_F(EngineLoopTest, SixtyFramesPerSecondGiveFiveStepsInEverySixFrames) {
    std::vector<int> perFrame;
    Load([&](Scene& s) {
        AddRecorder(s.CreateObject("R"), "R").onFixedUpdate = [&](Recorder&) { ++perFrame.back(); };
    });
    for (int i = 0; i < 12; ++i) {
        // The slot has to exist before the frame runs, as the hook counts into perFrame.back().
        perFrame.push_back(0);
        Frames(1);
    }
    // Frame 1 ends at 16.7 ms, short of the first step at 20 ms; frame 2 ends at 33.3 ms and
    // catches it. After frame 6, at 100 ms, five steps are done and the pattern repeats.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST_F(EngineLoopTest, QuitReachesEveryActiveEnabledComponentOnly) {
    Load([this](Scene& s) {
        AddRecorder(s.CreateObject("Active"), "Active");
        GameObject& hidden = s.CreateObject("Hidden");
        AddRecorder(hidden, "Hidden");
        hidden.SetActive(false);
        AddRecorder(s.CreateObject("Off"), "Off").SetEnabled(false);
        AddRecorder(s.CreateObject("Spawner"), "Spawner").onUpdate = [this](Recorder& r) {
            if (r.time().frameCount == 3) AddRecorder(r.scene().CreateObject("New"), "New");
        };
    });
    Frames(3); // "New" is made in the last frame before quitting: active, not yet started
    engine.Quit();
    // Quit follows the order of creation, skipping the inactive object and the disabled component;
    // New is told although it never got a Start.
    EXPECT_EQ(Pick(log, {"Quit"}), (CallLog{"Active:Quit", "Spawner:Quit", "New:Quit"}));
    EXPECT_TRUE(engine.quitting());

    log.clear();
    Frames(1);
    engine.Quit();
    EXPECT_TRUE(log.empty()) << "no frame and no second quit step after quitting";
}

} // namespace
} // namespace Platform::Testing
