// Input through the real window: pointers queued by a script, SDL mouse, touch and key
// events as the system sends them, closing, minimising and resizing.

#include "WindowSession.h"

#include <SDL2/SDL.h>
#include <vector>

namespace WindowTests {
namespace {

// Records what the engine tells a scene's components about the application.
class AppProbe final : public Component {
public:
    // Both pointers must be set as soon as the component is added, because the handlers use them
    // without a check. The targets belong to the test, which reads them after the run.
    std::vector<bool>* pauses = nullptr;
    bool* quitHeard = nullptr;
    void OnApplicationPause(bool paused) override { pauses->push_back(paused); }
    void OnApplicationQuit() override { *quitHeard = true; }
};

// The click handler keeps `this`, so the object must stay where it is for as long as the scene can
// send clicks. `button` is null until Build has run.
struct ButtonScene {
    int clicks = 0;
    UiButton* button = nullptr;

    void Build(Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1});
        // On the 1280x720 screen the button's centre is at 960, 360, away from the middle, so a
        // wrongly converted click position is likely to miss it.
        GameObject& o = AddUi(scene, "BattleButton", nullptr, {0.75f, 0.5f}, {0, 0}, {200, 100});
        button = &o.AddComponent<UiButton>();
        button->onClick.push_back([this] { ++clicks; });
    }
};

// `share` is a position as a fraction of the window: 0.75, 0.5 in a 1280x720 window becomes 960,
// 360. The window is taken from the current GL context, so this works only while the window is
// running. `which` tells a real mouse from SDL's copy of a touch.
SDL_Event MouseButton(Uint32 type, glm::vec2 share, Uint32 which = 0) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(share.x * w);
    e.button.y = static_cast<int>(share.y * h);
    return e;
}

// SDL gives finger positions as fractions of the window, so `share` goes in unchanged. The touch
// device is the same for all, which leaves `finger` to tell fingers apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, glm::vec2 share) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = share.x;
    e.tfinger.y = share.y;
    e.tfinger.pressure = 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    // The key code is derived from the scancode through the current layout, so the two agree as
    // they would in a real key event.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

void Push(SDL_Event e) {
    // SDL_PushEvent returns 1 on success, 0 when a filter drops the event and a negative number on
    // error, so a dropped event fails the test as well. The ASSERT leaves just this helper, and
    // the calling test goes on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Runs the window for `frames` frames at a fixed step.
int RunFrames(Engine& engine, int frames, EachFrame::Callback each) {
    return RunInWindow(engine, {}, FixedFrames(frames), std::move(each));
}

TEST(WindowInput, DisplayIsAvailable) {
    std::string reason;
    EXPECT_TRUE(Render::DisplayAvailable(&reason)) << reason;
}

TEST(WindowInput, QueuedPointerClicksAButtonWhileTheWindowRuns) {
    Session s;
    ButtonScene ui;
    s.Load([&](Scene& scene) { ui.Build(scene); });
    bool pressedSeen = false;
    EXPECT_EQ(RunFrames(s.engine, 6,
                        [&](Engine& engine, int frame) {
                            // Queued pointers use the engine's own screen coordinates, so the
                            // button's centre needs no conversion here, unlike the SDL events in
                            // the next test.
                            const glm::vec2 at = ui.button->ScreenRect().center();
                            if (frame == 1) engine.QueuePointer({PointerInput::Kind::Down, 0, at});
                            if (frame == 3) {
                                // The state is read before the release is queued, while the finger
                                // is still down. Reading it after the run would find the button
                                // released.
                                pressedSeen = ui.button->pressed();
                                engine.QueuePointer({PointerInput::Kind::Up, 0, at});
                            }
                        }),
              0);
    EXPECT_TRUE(pressedSeen);
    EXPECT_EQ(ui.clicks, 1);
}

TEST(WindowInput, MouseClicksInWindowCoordinatesAndTouchMiceAreIgnored) {
    Session s;
    ButtonScene ui;
    s.Load([&](Scene& scene) { ui.Build(scene); });
    // It starts at -1 so that a run which never reaches frame 4 fails the check for 0 instead of
    // passing by accident.
    int clicksAfterSyntheticMouse = -1;
    RunFrames(s.engine, 12, [&](Engine& engine, int frame) {
        const glm::vec2 at = ToWindowShare(engine, ui.button->ScreenRect().center());
        if (frame == 1) {
            // A finger's copy as a mouse, on the button: the finger itself came elsewhere.
            Push(MouseButton(SDL_MOUSEBUTTONDOWN, at, SDL_TOUCH_MOUSEID));
            Push(MouseButton(SDL_MOUSEBUTTONUP, at, SDL_TOUCH_MOUSEID));
        }
        if (frame == 4) {
            // The frames since the copied press and release have given them time to act. The count
            // is taken before the real press is pushed, so a click here could come only from the
            // copies.
            clicksAfterSyntheticMouse = ui.clicks;
            Push(MouseButton(SDL_MOUSEBUTTONDOWN, at));
        }
        if (frame == 6) Push(MouseButton(SDL_MOUSEBUTTONUP, at));
    });
    EXPECT_EQ(clicksAfterSyntheticMouse, 0);
    EXPECT_EQ(ui.clicks, 1);
}

TEST(WindowInput, TwoFingersDriveTwoJoysticksAtOnce) {
    Session s;
    Joystick* left = nullptr;
    Joystick* right = nullptr;
    s.Load([&](Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1});
        // The sticks are centred at x 320 and 960 and are 400 wide, so they cover 120 to 520 and
        // 760 to 1160 and no finger can belong to both.
        left = &AddUi(scene, "MoveJoystick", nullptr, {0.25f, 0.5f}, {0, 0}, {400, 400})
                    .AddComponent<Joystick>();
        right =
            &AddUi(scene, "CamJoystick", nullptr, {0.75f, 0.5f}, {0, 0}, {400, 400}).AddComponent<Joystick>();
    });
    glm::vec2 leftWhileHeld{0.0f}, rightWhileHeld{0.0f};
    bool bothHeld = false;
    RunFrames(s.engine, 10, [&](Engine&, int frame) {
        if (frame == 1) {
            Push(Finger(SDL_FINGERDOWN, 501, {0.25f, 0.5f}));
            Push(Finger(SDL_FINGERDOWN, 502, {0.75f, 0.5f}));
        }
        if (frame == 3) {
            // On a 1280x720 window these moves are 64 to the right and 72 up. Screen y grows
            // downwards while the stick's y grows upwards, so the smaller y must give a positive
            // direction.
            Push(Finger(SDL_FINGERMOTION, 501, {0.25f + 0.05f, 0.5f})); // right
            Push(Finger(SDL_FINGERMOTION, 502, {0.75f, 0.5f - 0.1f}));  // up
        }
        if (frame == 5) {
            // Everything about the held sticks is read before finger 501 is lifted. Just that
            // finger goes up, so the end of the test can tell whether releasing one stick leaves
            // the other held.
            bothHeld = left->isInput && right->isInput;
            leftWhileHeld = left->Direction();
            rightWhileHeld = right->Direction();
            Push(Finger(SDL_FINGERUP, 501, {0.3f, 0.5f}));
        }
    });
    EXPECT_TRUE(bothHeld);
    EXPECT_GT(leftWhileHeld.x, 0.2f);
    EXPECT_NEAR(leftWhileHeld.y, 0.0f, 1e-4f);
    EXPECT_GT(rightWhileHeld.y, 0.2f);
    EXPECT_NEAR(rightWhileHeld.x, 0.0f, 1e-4f);
    EXPECT_FALSE(left->isInput);
    EXPECT_TRUE(right->isInput); // its finger is still down
}

TEST(WindowInput, ArrowsAndWasdSetTheKeyboardAxes) {
    Session s;
    s.Load([](Scene& scene) { AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1}); });
    std::vector<glm::vec2> axes;
    RunFrames(s.engine, 8, [&](Engine& engine, int frame) {
        // The axes are recorded before this frame's keys are pushed, so a change made in frame 1
        // is looked for in axes[2]. Right and W give 1, 1; then A cancels Right while Down
        // replaces W, giving 0, -1; letting go of Right leaves A and Down, giving -1, -1.
        axes.push_back(engine.keyboardAxes());
        if (frame == 1) {
            Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
            Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
        }
        if (frame == 3) {
            Push(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
            Push(Key(SDL_KEYUP, SDL_SCANCODE_W));
            Push(Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
        }
        if (frame == 5) Push(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));
    });
    ASSERT_EQ(axes.size(), 8u);
    EXPECT_EQ(axes[2], glm::vec2(1, 1));
    EXPECT_EQ(axes[4], glm::vec2(0, -1)); // right and left cancel
    EXPECT_EQ(axes[6], glm::vec2(-1, -1));
}

TEST(WindowInput, MinimisingPausesAndRestoringResumes) {
    Session s;
    std::vector<bool> pauses;
    bool quit = false;
    s.Load([&](Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1});
        AppProbe& probe = scene.CreateObject("Probe").AddComponent<AppProbe>();
        probe.pauses = &pauses;
        probe.quitHeard = &quit;
    });
    // While minimised no frame runs, but the loop still asks whether to stop: the restore
    // comes from there, a few idle waits later.
    int frames = 0, idleAsks = 0;
    long long gameFramesAtRestore = -1;
    Render::WindowOptions options;
    options.shouldStop = [&] {
        // `frames` is 2 once frame 1 has run, and each new frame sets `idleAsks` back to 0. The
        // restore therefore needs three asks in a row with no frame between them. If frames kept
        // running while minimised, it would never be pushed and the recorded count would stay at
        // -1.
        if (frames == 2 && ++idleAsks == 3) {
            gameFramesAtRestore = s.engine.time().frameCount;
            Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
        }
        return frames >= 6;
    };
    EXPECT_EQ(RunInWindow(s.engine, options, FixedFrames(0),
                          [&](Engine&, int frame) {
                              frames = frame + 1;
                              idleAsks = 0;
                              if (frame == 1) {
                                  // The event is sent twice on purpose: the expected record holds
                                  // one pause and one resume, so the repeat must not pause again.
                                  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
                                  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
                              }
                          }),
              0);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(gameFramesAtRestore, 2);
    // This run ends through shouldStop, not by closing the window, and the components must still
    // hear the quit.
    EXPECT_TRUE(quit);
}

TEST(WindowInput, ClosingTheWindowQuitsTheGame) {
    Session s;
    std::vector<bool> pauses;
    bool quit = false;
    s.Load([&](Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1});
        AppProbe& probe = scene.CreateObject("Probe").AddComponent<AppProbe>();
        probe.pauses = &pauses;
        probe.quitHeard = &quit;
    });
    int lastFrame = 0;
    // No frame count is given, so the close event is what ends the run. `lastFrame` staying at 2
    // shows that no further frame started after it.
    EXPECT_EQ(RunInWindow(s.engine, {}, {},
                          [&](Engine&, int frame) {
                              lastFrame = frame;
                              if (frame == 2) Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
                          }),
              0);
    EXPECT_EQ(lastFrame, 2);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(s.engine.quitting());
}

TEST(WindowInput, ResizingChangesTheReferenceScreen) {
    Session s;
    s.Load([](Scene& scene) { AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1}); });
    glm::vec2 before{0.0f}, after{0.0f};
    // The window system may take some frames to apply the new size, so the run is long and `after`
    // is overwritten in each frame, keeping the last value.
    RunFrames(s.engine, 30, [&](Engine& engine, int frame) {
        if (frame == 1) {
            before = engine.screenSize();
            SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 800);
        }
        after = engine.screenSize();
    });
    EXPECT_EQ(before, glm::vec2(1280, 720));
    // The window is 800x800 but the engine's screen is 720x720: it follows the window's shape, not
    // its pixel size.
    EXPECT_EQ(after, glm::vec2(720, 720));
}

} // namespace
} // namespace WindowTests
