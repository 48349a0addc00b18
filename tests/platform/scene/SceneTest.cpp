/*
 * Runs small scenes through the engine frame by frame and compares what they logged with exact
 * lists, so the order of events counts as much as the events. The first two tests cover
 * SceneEvent: whom a call reaches when an owner is being destroyed or a listener is added
 * meanwhile. The other two follow a scene change, once at the end of the asking frame and once in
 * the background, held back by a flag. Logs are cleared just before the frames under test, or
 * earlier entries would join the comparison.
 */
#include "EngineFixture.h"

#include "platform/scene/SceneEvent.h"

namespace Platform::Testing {
namespace {

using SceneEventTest = EngineTest;

TEST_F(SceneEventTest, ListenersRunInOrderWhileTheirOwnersLive) {
    SceneEvent event;
    CallLog heard;
    GameObject *b = nullptr, *late = nullptr;
    Load([&](Scene& s) {
        for (const char* name : {"A", "B", "C"}) {
            GameObject& o = s.CreateObject(name);
            if (o.name == "B") b = &o;
            // Captures name by value: the loop variable is gone after its pass, while the string
            // literal it points to stays valid for later calls.
            event.AddListener(AddRecorder(o, name), [&heard, name] { heard.push_back(name); });
        }
        late = &s.CreateObject("Late");
        AddRecorder(*late, "Late").onUpdate = [&](Recorder&) {
            if (frame() != 2) return;
            event.Invoke(); // B goes at the end of this frame: it still hears this one
        };
    });
    event.Invoke();
    EXPECT_EQ(heard, (CallLog{"A", "B", "C"}));

    heard.clear();
    Frames(1);
    // Falls between frames 1 and 2. Late invokes the event in frame 2, before the removal at that
    // frame's end, so B is still heard once more.
    scene().Destroy(*b);
    Frames(1);
    EXPECT_EQ(heard, (CallLog{"A", "B", "C"}));

    heard.clear();
    event.Invoke();
    EXPECT_EQ(heard, (CallLog{"A", "C"}));
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST_F(SceneEventTest, ListenerAddedDuringACallRunsFromTheNextCall) {
    SceneEvent event;
    CallLog heard;
    Object owner;
    event.AddListener(owner, [&] {
        heard.push_back("first");
        event.AddListener(owner, [&] { heard.push_back("added"); });
    });
    event.Invoke();
    EXPECT_EQ(heard, CallLog{"first"});
    heard.clear();
    // This call adds a further listener too, yet "added" is heard once: only the one left by the
    // first call was there when this call began.
    event.Invoke();
    EXPECT_EQ(heard, (CallLog{"first", "added"}));
}

using SceneLoadTest = EngineTest;

TEST_F(SceneLoadTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    engine.traceSink = [this](const std::string& line) { log.push_back("trace:" + line); };
    engine.RegisterScene(1, [this](Scene& s) { AddRecorder(s.CreateObject("New"), "New"); });
    Load([this](Scene& s) {
        Recorder& old = AddRecorder(s.CreateObject("Old"), "Old");
        old.onUpdate = [](Recorder& r) {
            if (r.time().frameCount == 2) r.engine().LoadScene(1);
        };
        old.onLateUpdate = [this](Recorder& r) {
            // Logs "still here" only if the request made in this frame's update has not yet
            // replaced the running scene.
            if (r.time().frameCount == 2) r.Note(engine.scene() == &r.scene() ? "still here" : "gone");
        };
    });
    Frames(1);
    log.clear();
    Frames(1);
    EXPECT_EQ(Pick(log, {"Update", "LateUpdate", "still", "gone", "OnDestroy", "scene", "Awake"}),
              (CallLog{"Old:Update", "Old:LateUpdate", "Old:still here", "Old:OnDestroy", "trace:scene 1",
                       "New:Awake"}));
    EXPECT_EQ(scene().buildIndex(), 1);
    ASSERT_NE(scene().Find("New"), nullptr);
    EXPECT_EQ(scene().Find("Old"), nullptr);

    log.clear();
    // Awake already ran with the switch at the end of frame 2; Start waits for the new scene's
    // first frame.
    Frames(1);
    EXPECT_EQ(Pick(log, {"Start", "Update"}), (CallLog{"New:Start", "New:Update"}));
}

TEST_F(SceneLoadTest, BackgroundLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    engine.traceSink = [this](const std::string& line) {
        if (line.rfind("scene", 0) == 0) log.push_back("trace:" + line);
    };
    engine.RegisterScene(1, [this](Scene& s) { AddRecorder(s.CreateObject("New"), "New"); });
    std::shared_ptr<AsyncLoad> load;
    Load([&](Scene& s) {
        AddRecorder(s.CreateObject("Old"), "Old").onUpdate = [&](Recorder& r) {
            if (r.time().frameCount != 1) return;
            load = r.engine().LoadSceneAsync(1);
            // Set in the same update that starts the load, before the frame can end and switch
            // scenes.
            load->allowSceneActivation = false;
        };
    });
    log.clear();
    Frames(30);
    ASSERT_TRUE(load);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(scene().buildIndex(), 0);
    EXPECT_TRUE(Pick(log, {"Awake", "scene"}).empty()) << "nothing of the new scene runs yet";

    load->allowSceneActivation = true;
    log.clear();
    // Once allowed, the switch takes one frame: Old still updates in it and is destroyed before
    // New awakes.
    Frames(1);
    EXPECT_EQ(Pick(log, {"Update", "OnDestroy", "scene", "Awake"}),
              (CallLog{"Old:Update", "Old:OnDestroy", "trace:scene 1", "New:Awake"}));
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(scene().buildIndex(), 1);
}

} // namespace
} // namespace Platform::Testing
