/*
 * Sends pointer events through the engine's queue and checks who hears them: a UI button, a
 * collider's components, or no one. UI under the pointer is asked before the colliders seen
 * through the camera. Whoever takes a press keeps that pointer, by its id, until the release or
 * until it is hidden or disabled. Each event gets a frame of its own, so the order in the log is
 * the order of the sends.
 */
#include "EngineFixture.h"

#include "platform/ui/Ui.h"
#include "platform/view/Camera.h"

namespace Platform::Testing {
namespace {

using Kind = PointerInput::Kind;

// A camera looking along +Z at two boxes; UI is added by each test.
class PointerTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.transform.SetLocalPosition({0, 0, -10});
            camera = &cam.AddComponent<Camera>();
            target = &s.CreateObject("Target");
            target->AddComponent<BoxCollider>().size = glm::vec3(2.0f);
            AddRecorder(*target, "Target");
            // A disabled recorder on the same object: a "TargetOff" entry for a pointer event
            // would break the expected lists.
            AddRecorder(*target, "TargetOff").SetEnabled(false);
            other = &s.CreateObject("Other");
            other->transform.SetLocalPosition({4, 0, 0});
            other->AddComponent<BoxCollider>().size = glm::vec3(2.0f);
            AddRecorder(*other, "Other");
        });
        // Awake and Start are over before the log is cleared, so the tests begin with an empty log
        // and a running scene.
        Frames(2);
        log.clear();
    }
    // Projects the object's centre, so a pointer sent there lies over its box.
    glm::vec2 ScreenOf(const GameObject& o) const {
        return glm::vec2(camera->WorldToScreenPoint(o.transform.position()));
    }
    void Send(Kind kind, glm::vec2 at, int id = 0) {
        engine.QueuePointer({kind, id, at});
        Frames(1);
    }
    UiButton& AddButton(glm::vec2 min, glm::vec2 size) {
        GameObject& o = scene().CreateObject("Button");
        UiRect& rect = o.AddComponent<UiRect>();
        // With anchor and pivot at zero, position is the corner with the smallest screen
        // coordinates: {100, 100} with size {200, 80} reaches to (300, 180).
        rect.anchor = rect.pivot = glm::vec2(0.0f);
        rect.position = min;
        rect.size = size;
        UiButton& button = o.AddComponent<UiButton>();
        button.onPress.push_back([this] { log.push_back("button:press"); });
        button.onRelease.push_back([this] { log.push_back("button:release"); });
        button.onClick.push_back([this] { log.push_back("button:click"); });
        return button;
    }

    Camera* camera = nullptr;
    GameObject* target = nullptr;
    GameObject* other = nullptr;
};

TEST_F(PointerTest, ButtonPressesReleasesAndClicksOnlyWhenReleasedOverIt) {
    AddButton({100, 100}, {200, 80}); // (100,100)..(300,180), nowhere near the boxes
    struct Case {
        const char* name;
        std::vector<PointerInput> inputs;
        CallLog heard;
    };
    const glm::vec2 inside(150, 150), outside(500, 150);
    // Release is heard even off the button, a click only if the press began on it and the release
    // lies over it; leaving it in between does not matter. The edge case presses at one corner and
    // releases at the opposite one, so the border counts as inside.
    const Case cases[] = {
        {"tap",
         {{Kind::Down, 0, inside}, {Kind::Up, 0, inside}},
         {"button:press", "button:release", "button:click"}},
        {"dragged off",
         {{Kind::Down, 0, inside}, {Kind::Move, 0, outside}, {Kind::Up, 0, outside}},
         {"button:press", "button:release"}},
        {"dragged off and back",
         {{Kind::Down, 0, inside}, {Kind::Move, 0, outside}, {Kind::Move, 0, inside}, {Kind::Up, 0, inside}},
         {"button:press", "button:release", "button:click"}},
        {"pressed beside it, released on it", {{Kind::Down, 0, outside}, {Kind::Up, 0, inside}}, {}},
        {"on its edge",
         {{Kind::Down, 0, {100, 180}}, {Kind::Up, 0, {300, 100}}},
         {"button:press", "button:release", "button:click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (const PointerInput& input : c.inputs)
            Send(input.kind, input.position);
        EXPECT_EQ(Pick(log, {"press", "release", "click"}), c.heard);
    }
}

TEST_F(PointerTest, UiUnderThePointerTakesItBeforeColliders) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> make; // a full-screen widget on the object
        bool blocks;
    };
    auto fullScreen = [](GameObject& o) { o.AddComponent<UiRect>().stretch = true; };
    const Case cases[] = {
        {"button",
         [&](GameObject& o) {
             fullScreen(o);
             o.AddComponent<UiButton>();
         },
         true},
        {"image that is a raycast target",
         [&](GameObject& o) {
             fullScreen(o);
             // Being a raycast target is what makes an image block; without the flag the box
             // behind it is reached.
             o.AddComponent<UiImage>().raycastTarget = true;
         },
         true},
        {"plain image",
         [&](GameObject& o) {
             fullScreen(o);
             o.AddComponent<UiImage>();
         },
         false},
        {"button on an inactive object",
         [&](GameObject& o) {
             fullScreen(o);
             o.AddComponent<UiButton>();
             o.SetActive(false);
         },
         false},
        {"disabled button",
         [&](GameObject& o) {
             fullScreen(o);
             o.AddComponent<UiButton>().SetEnabled(false);
         },
         false},
        {"button under an inactive panel",
         [&](GameObject& o) {
             // The button is active itself; its parent's state alone takes it out.
             GameObject& child = o.scene().CreateObject("Inner", &o);
             fullScreen(child);
             child.AddComponent<UiButton>();
             o.SetActive(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ui = scene().CreateObject("Ui");
        c.make(ui);
        log.clear();
        Send(Kind::Down, ScreenOf(*target));
        Send(Kind::Up, ScreenOf(*target));
        EXPECT_EQ(Pick(log, {"Pointer"}),
                  c.blocks ? CallLog{} : (CallLog{"Target:PointerDown", "Target:PointerUp"}));
        // Destruction waits for the end of a frame. Without the extra frame the next case would
        // still have this widget over the screen at its press.
        scene().Destroy(ui);
        Frames(1);
    }
}

TEST_F(PointerTest, PressedColliderGetsEveryDragAndTheReleaseWhereverThePointerGoes) {
    // Pointer 0 is taken by Target and pointer 1 by Other, and each stays with its taker: the
    // release of pointer 0 over Other still goes to Target.
    Send(Kind::Down, ScreenOf(*target));
    Send(Kind::Move, {5, 5});              // over nothing
    Send(Kind::Move, ScreenOf(*other));    // over another collider
    Send(Kind::Down, ScreenOf(*other), 1); // a second finger
    Send(Kind::Move, {700, 700}, 1);
    Send(Kind::Up, ScreenOf(*other));
    Send(Kind::Up, {700, 700}, 1);
    EXPECT_EQ(Pick(log, {"Pointer"}),
              (CallLog{"Target:PointerDown", "Target:PointerDrag", "Target:PointerDrag", "Other:PointerDown",
                       "Other:PointerDrag", "Target:PointerUp", "Other:PointerUp"}));

    log.clear();
    // After the release no one holds pointer 0, so a move over the box is no drag and a release
    // without a press is not reported.
    Send(Kind::Move, ScreenOf(*target));
    Send(Kind::Up, ScreenOf(*target));
    EXPECT_TRUE(Pick(log, {"Pointer"}).empty()) << "no press, no drag";
}

TEST_F(PointerTest, ButtonThatIsNotInteractableHoldsThePointerWithoutReacting) {
    const glm::vec2 at = ScreenOf(*target);
    // A 200 by 200 button centred on the box's screen point. It takes the press away from the box,
    // yet calls none of its handlers.
    AddButton(at - glm::vec2(100), glm::vec2(200)).interactable = false;
    Send(Kind::Down, at);
    Send(Kind::Up, at);
    EXPECT_TRUE(Pick(log, {"press", "release", "click", "Pointer"}).empty());
}

TEST_F(PointerTest, WhatIsHiddenOrDisabledWhilePressedHearsNothingMoreOfThatPress) {
    UiButton& button = AddButton({100, 100}, {200, 80});
    Collider& collider = *target->GetComponent<Collider>();
    struct Case {
        const char* name;
        bool onButton;
        std::function<void()> lose, comeBack; // comeBack: before the release, or null
    };
    const Case cases[] = {
        {"button's object hidden", true, [&] { button.gameObject().SetActive(false); },
         [&] { button.gameObject().SetActive(true); }},
        {"button disabled", true, [&] { button.SetEnabled(false); }, [&] { button.SetEnabled(true); }},
        {"collider's object hidden", false, [&] { target->SetActive(false); }, nullptr},
        {"collider disabled", false, [&] { collider.SetEnabled(false); }, nullptr},
        {"collider disabled, enabled again before the release", false, [&] { collider.SetEnabled(false); },
         [&] { collider.SetEnabled(true); }},
        {"collider's object hidden, shown again before the release", false, [&] { target->SetActive(false); },
         [&] { target->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 at = c.onButton ? glm::vec2(150, 150) : ScreenOf(*target);
        log.clear();
        Send(Kind::Down, at);
        c.lose();
        // The target is off during this frame; being switched on again after it must not revive
        // the press.
        Frames(1); // a frame with the finger still
        if (c.comeBack) c.comeBack();
        // Ten pixels to the side stays on the button and would be a drag for a collider that still
        // held the press.
        Send(Kind::Move, at + glm::vec2(10, 0));
        Send(Kind::Up, at);
        // The release lies over the target, so a press that was still held would add a release and
        // a click, or a PointerUp.
        EXPECT_EQ(Pick(log, {"press", "release", "click", "Pointer"}),
                  c.onButton ? CallLog{"button:press"} : CallLog{"Target:PointerDown"});
        EXPECT_FALSE(button.pressed());
        // Whatever came back takes a new press as ever.
        button.gameObject().SetActive(true);
        button.SetEnabled(true);
        target->SetActive(true);
        collider.SetEnabled(true);
        log.clear();
        Send(Kind::Down, at);
        Send(Kind::Up, at);
        EXPECT_EQ(Pick(log, {"click", "PointerUp"}),
                  c.onButton ? CallLog{"button:click"} : CallLog{"Target:PointerUp"});
    }
}

} // namespace
} // namespace Platform::Testing
