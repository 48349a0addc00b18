/*
 * Checks how UI rectangles are laid out on the screen and how sliders and joysticks react to
 * queued pointer input. Each scene test builds its objects inside Load, then changes fields or
 * queues pointer events, runs frames and compares the results with coordinates worked out by hand.
 * Screen coordinates start at the top left with y growing downwards, while a joystick's vertical
 * axis is positive upwards. Pointer input takes effect only when a frame runs, so a test has to
 * call Frames between queueing and checking.
 */
#include "EngineFixture.h"

#include "platform/ui/Ui.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Platform::Testing {
namespace {

// Holds the UiRect fields and the object's uniform scale as plain values, so that a table row can
// describe a rectangle before any scene exists. The defaults give a 100 by 100 square centred on
// its parent.
struct RectSpec {
    glm::vec2 anchor{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
    bool stretch = false;
    float scale = 1.0f;
};

// Uses one point as both anchor and pivot, so the rectangle's own corner sits on the same corner
// of its parent and position is the offset between them. With at (1, 1), size (100, 50) and
// position (-10, -10) on a 1280 by 720 screen, the far corner lands on (1270, 710) and the near
// one on (1170, 660).
RectSpec Corner(glm::vec2 at, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f), float scale = 1.0f) {
    return {at, at, position, size, false, scale};
}

// The component returned belongs to its object in the scene; callers reach that object through
// gameObject() when they need it as a parent.
UiRect& AddRect(Scene& s, const RectSpec& spec, GameObject* parent) {
    GameObject& o = s.CreateObject("Rect", parent);
    o.transform.SetLocalScale(glm::vec3(spec.scale));
    UiRect& r = o.AddComponent<UiRect>();
    r.anchor = spec.anchor;
    r.pivot = spec.pivot;
    r.position = spec.position;
    r.size = spec.size;
    r.stretch = spec.stretch;
    return r;
}

using UiTest = EngineTest;

TEST_F(UiTest, RectLayout) {
    struct Case {
        const char* name;
        RectSpec rect;
        std::optional<RectSpec> parent;
        Rect expected;
        glm::vec2 screen{1280.0f, 720.0f};
    };
    // The size here is zero, yet the rows using it expect the whole area of the parent, so stretch
    // has to win over size.
    const RectSpec stretched{{}, {}, {}, {}, true, 1.0f};
    const RectSpec panel = Corner({0, 0}, {400, 200}, {100, 100}); // (100,100)..(500,300)
    RectSpec bigPanel;                                             // (440,160)..(840,560) at scale 2
    bigPanel.size = glm::vec2(200);
    bigPanel.scale = 2.0f;
    // Inside bigPanel the offset and the size both double: the centre moves from 640 to 640 + 10 *
    // 2 = 660 and the side becomes 100, which gives (610, 310) to (710, 410).
    RectSpec offCentre;
    offCentre.position = {10, 0};
    offCentre.size = glm::vec2(50);
    // An empty parent means the screen itself. Scale works about the pivot: 100 units at scale 2
    // about (640, 360) reach from 540 to 740 across, while the same square pinned by its top left
    // corner at (10, 10) grows only right and down, to (210, 210).
    const Case cases[] = {
        {"centred by default", {}, {}, {{590, 310}, {690, 410}}},
        {"top left", Corner({0, 0}, {100, 50}, {10, 20}), {}, {{10, 20}, {110, 70}}},
        {"bottom right", Corner({1, 1}, {100, 50}, {-10, -10}), {}, {{1170, 660}, {1270, 710}}},
        {"top centre", {{0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 60}}, {}, {{540, 30}, {740, 90}}},
        {"stretched", stretched, {}, {{0, 0}, {1280, 720}}},
        {"scaled about its pivot",
         {glm::vec2(0.5f), glm::vec2(0.5f), {}, {100, 100}, false, 2.0f},
         {},
         {{540, 260}, {740, 460}}},
        {"scaled from its corner", Corner({0, 0}, {100, 100}, {10, 10}, 2.0f), {}, {{10, 10}, {210, 210}}},
        {"right edge of a wider screen",
         Corner({1, 0}, {100, 100}),
         {},
         {{900, 0}, {1000, 100}},
         {1000, 720}},
        {"in a panel's corner", Corner({1, 1}, {50, 50}), panel, {{450, 250}, {500, 300}}},
        {"stretched in a panel", stretched, panel, {{100, 100}, {500, 300}}},
        {"own scale in a panel", Corner({0, 0}, {100, 100}, {}, 0.5f), panel, {{100, 100}, {150, 150}}},
        {"in a scaled panel", offCentre, bigPanel, {{610, 310}, {710, 410}}},
        {"stretched in a scaled panel", stretched, bigPanel, {{440, 160}, {840, 560}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetScreenSize(c.screen);
        Load([&](Scene& s) {
            // The parent has to be made first, both to be passed on and to keep the rectangle
            // under test the last one created.
            GameObject* parent = c.parent ? &AddRect(s, *c.parent, nullptr).gameObject() : nullptr;
            AddRect(s, c.rect, parent);
        });
        std::vector<UiRect*> rects;
        scene().FindObjectsOfType(rects);
        // Relies on the search listing the child after its parent, so the last entry is the
        // rectangle under test whether or not the case has a parent.
        const Rect r = rects.back()->ScreenRect();
        // Exact comparison works because the inputs are whole numbers and the factors are 0.5, 1
        // and 2, which floats hold without rounding.
        EXPECT_EQ(r.min, c.expected.min);
        EXPECT_EQ(r.max, c.expected.max);
    }
}

// UI that code moves with transform tweens: a mark's transform stands on its laid-out pivot,
// and what its transform places (made at the mark, then tweened away) is drawn there.
TEST_F(UiTest, TransformPlacedUiStandsOnItsMarkAndFollowsItsTransform) {
    UiRect* mark = nullptr;
    UiRect* piece = nullptr;
    Load([&](Scene& s) {
        UiRect& panel = AddRect(s, Corner({0, 0}, {400, 200}, {100, 100}), nullptr);
        mark = &AddRect(s, Corner({1, 1}, {10, 10}, {-20, -20}), &panel.gameObject()); // pivot (480, 280)
        mark->marksTransform = true;
    });
    EXPECT_EQ(mark->transform().position(), glm::vec3(480, 280, 0)); // from its creation
    GameObject& made = scene().CreateObject("Piece");
    // The position is set before parenting, and the second argument of SetParent has to keep it in
    // world space. Were (480, 280) read as local to the mark, the piece would stand at (960, 560)
    // and the check below would fail.
    made.transform.SetPosition(mark->transform().position());
    made.SetParent(&mark->gameObject(), true);
    piece = &made.AddComponent<UiRect>();
    piece->placedByTransform = true;
    piece->size = {40, 20};
    // Half of the 40 by 20 size is taken off the centre (480, 280). At scale 0.5 the half size
    // shrinks to (10, 5), hence (470, 275) in the next check.
    EXPECT_EQ(piece->ScreenRect().min, glm::vec2(460, 270));
    made.transform.SetLocalScale(glm::vec3(0.5f));
    EXPECT_EQ(piece->ScreenRect().min, glm::vec2(470, 275));

    // Half a second is 30 frames at 60 a second; running 31 leaves one to spare for the tween to
    // reach its end.
    scene().tweens().Move(made, {100, 50, 0}, 0.5f);
    Frames(31);
    EXPECT_EQ(piece->ScreenRect().center(), glm::vec2(100, 50));

    // A mark follows a change of the screen after the next frame, and carries what it holds.
    engine.SetScreenSize({1000, 720});
    // The panel hangs from the top left corner, so the narrower screen leaves it in place. The new
    // anchor is the middle of its lower edge, (300, 300), and the mark's offset of (-20, -20)
    // gives (280, 280).
    mark->anchor = {0.5f, 1.0f};
    Frames(1);
    EXPECT_EQ(mark->transform().position(), glm::vec3(280, 280, 0));
    // The mark moved 200 units to the left, and its child moved with it from x 100 to -100.
    EXPECT_EQ(piece->ScreenRect().center(), glm::vec2(-100, 50));
}

TEST_F(UiTest, SliderKeepsItsValueInRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows cover values inside the range, beyond either end, rounding to the nearest whole
    // number (3.4 to 3, 3.6 to 4) and a NaN, which has to come out as the minimum.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4}, {0, 10, true, 12, 10},
        {-5, 5, true, -7.2f, -5},    {2, 4, false, nan, 2},  {2, 5, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]" << (c.whole ? " whole" : "")
                                        << " set " << c.set);
        UiSlider slider;
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        // The range is assigned after construction and no value has been set yet, so a range such
        // as [2, 4] fails here if a starting value outside it shows through.
        EXPECT_GE(slider.value(), c.min) << "before any value is set";
        EXPECT_LE(slider.value(), c.max) << "before any value is set";
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected);
    }

    UiSlider slider;
    slider.maxValue = 10.0f;
    slider.SetValue(8.0f);
    // No SetValue follows the change, so reading the value has to respect the new maximum by
    // itself.
    slider.maxValue = 5.0f;
    EXPECT_EQ(slider.value(), 5.0f) << "a lowered maximum holds the value";
}

TEST_F(UiTest, SliderFollowsThePointerAndReportsEachChangeOnce) {
    UiSlider* slider = nullptr;
    std::vector<float> changes;
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("Slider");
        UiRect& r = o.AddComponent<UiRect>();
        r.anchor = r.pivot = glm::vec2(0.0f);
        r.position = {100, 300};
        r.size = {200, 20}; // x from 100 to 300
        slider = &o.AddComponent<UiSlider>();
        slider->maxValue = 10.0f;
        slider->wholeNumbers = true;
        slider->onValueChanged = [&](float v) { changes.push_back(v); };
    });
    // Runs a frame for each event, so every step is handled by itself. The y of 310 is the middle
    // of the slider's strip from 300 to 320.
    auto send = [&](PointerInput::Kind kind, float x) {
        engine.QueuePointer({kind, 0, {x, 310}});
        Frames(1);
    };
    // (160 - 100) / 200 * 10 = 3. The move to 162 gives 3.1, which rounds to the same 3 and must
    // not be reported again.
    send(PointerInput::Kind::Down, 160); // 3
    send(PointerInput::Kind::Move, 162); // still 3
    send(PointerInput::Kind::Move, 900); // past the end: 10
    send(PointerInput::Kind::Move, 0);   // before the start: 0
    send(PointerInput::Kind::Up, 0);
    EXPECT_EQ(changes, (std::vector<float>{3, 10, 0}));
    // The way back from value to point: 5 of 10 is half of the 200 units, so x is 200, on the
    // strip's middle line.
    EXPECT_EQ(slider->PointOfValue(5.0f), glm::vec2(200, 310));
}

TEST_F(UiTest, JoystickCentresWhereTheFingerLandsAndReportsItsOffset) {
    Joystick* stick = nullptr;
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("Stick");
        UiRect& r = o.AddComponent<UiRect>();
        r.anchor = r.pivot = glm::vec2(0.0f);
        r.position = {0, 360};
        r.size = {640, 360}; // the lower left quarter: full deflection at 180 units
        stick = &o.AddComponent<Joystick>();
        stick->deadZone = 0.1f;
    });
    auto send = [&](PointerInput::Kind kind, glm::vec2 at) {
        engine.QueuePointer({kind, 0, at});
        Frames(1);
    };
    const glm::vec2 landing(200, 500);
    send(PointerInput::Kind::Down, landing);
    EXPECT_TRUE(stick->isInput);
    EXPECT_EQ(stick->center(), landing);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    struct Case {
        glm::vec2 offset, axes;
    };
    // Offsets are divided by 180 and y is flipped, so 90 units up reads 0.5. Longer offsets are
    // cut to length 1, which makes the far diagonal 0.7071 on each axis. (9, 9) has length 0.07,
    // below the dead zone of 0.1, and reads zero. Beyond the dead zone nothing is rescaled: 45
    // units read a plain 0.25.
    for (const Case c :
         {Case{{90, 0}, {0.5f, 0}}, Case{{0, -90}, {0, 0.5f}}, Case{{0, 45}, {0, -0.25f}},
          Case{{500, 0}, {1, 0}}, Case{{-900, -900}, {-0.70710677f, 0.70710677f}}, Case{{9, 9}, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "moved by " << c.offset.x << ", " << c.offset.y);
        // The offsets count from the landing point rather than from the previous move, because the
        // centre stays put while the finger is held.
        send(PointerInput::Kind::Move, landing + c.offset);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f);
    }
    // The finger lifts while half deflected, so the zero checked below comes from the release and
    // not from its position.
    send(PointerInput::Kind::Up, landing + glm::vec2(90, 0));
    EXPECT_FALSE(stick->isInput);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));

    send(PointerInput::Kind::Down, {900, 500}); // outside its area
    EXPECT_FALSE(stick->isInput);
}

TEST_F(UiTest, TwoFingersHoldTwoSticksAtOnce) {
    Joystick* sticks[2] = {};
    Load([&](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            GameObject& o = s.CreateObject(i == 0 ? "MoveStick" : "LookStick");
            UiRect& r = o.AddComponent<UiRect>();
            // Anchors (0, 1) and (1, 1) pin the sticks to the two lower corners, so at 640 units
            // wide each they share the 1280 unit screen without overlapping.
            r.anchor = r.pivot = glm::vec2(static_cast<float>(i), 1.0f);
            r.size = {640, 360}; // the lower half, left and right: full deflection at 180 units
            sticks[i] = &o.AddComponent<Joystick>();
        }
    });
    // Only queues the event. Several fingers' events then reach a single frame together, which has
    // to handle them in order: a press and the move after it both count.
    auto send = [&](PointerInput::Kind kind, int finger, glm::vec2 at) {
        engine.QueuePointer({kind, finger, at});
    };
    send(PointerInput::Kind::Down, 1, {300, 500});
    send(PointerInput::Kind::Down, 2, {1000, 600});
    send(PointerInput::Kind::Move, 1, {300, 410});  // up, half way
    send(PointerInput::Kind::Move, 2, {1180, 600}); // right, all the way
    Frames(1);
    EXPECT_TRUE(sticks[0]->isInput && sticks[1]->isInput);
    EXPECT_EQ(sticks[0]->center(), glm::vec2(300, 500));
    EXPECT_EQ(sticks[1]->center(), glm::vec2(1000, 600));
    EXPECT_NEAR(sticks[0]->Vertical(), 0.5f, 1e-5f);
    EXPECT_NEAR(sticks[0]->Horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(sticks[1]->Horizontal(), 1.0f, 1e-5f);

    // The first finger lifts; the second keeps its stick, and a new finger takes the first one.
    send(PointerInput::Kind::Up, 1, {300, 410});
    Frames(1);
    EXPECT_FALSE(sticks[0]->isInput);
    EXPECT_EQ(sticks[0]->Direction(), glm::vec2(0.0f));
    EXPECT_TRUE(sticks[1]->isInput);
    send(PointerInput::Kind::Down, 3, {100, 650});
    // 740 lies below the screen's 720, yet the 90 units down from 650 still read as -0.5.
    send(PointerInput::Kind::Move, 3, {100, 740}); // dragged off the screen's edge: still held
    Frames(1);
    EXPECT_TRUE(sticks[0]->isInput);
    EXPECT_EQ(sticks[0]->center(), glm::vec2(100, 650));
    EXPECT_NEAR(sticks[0]->Vertical(), -0.5f, 1e-5f);
    // The second finger has sent nothing since its first move, so its stick has to keep the last
    // deflection.
    EXPECT_NEAR(sticks[1]->Horizontal(), 1.0f, 1e-5f);

    // Hidden while held: it lets go at once, and the finger's later moves do not bring it back.
    sticks[0]->gameObject().SetActive(false);
    // Checked with no frame in between: switching the object off has to release the stick by
    // itself.
    EXPECT_FALSE(sticks[0]->isInput);
    sticks[0]->gameObject().SetActive(true);
    // Finger 3 never lifted and this point lies inside the stick's area, so a move alone must not
    // be enough to take hold.
    send(PointerInput::Kind::Move, 3, {100, 600});
    Frames(1);
    EXPECT_FALSE(sticks[0]->isInput);
    EXPECT_EQ(sticks[0]->Direction(), glm::vec2(0.0f));
}

} // namespace
} // namespace Platform::Testing
