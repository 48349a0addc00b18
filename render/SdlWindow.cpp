/*
 * Opens the window with its GL context and turns SDL's event queue into the front-end's own
 * events. Open must succeed before Swap is called. Poll hands each queued event to Translate,
 * which appends at most one InputEvent and drops what the game has no use for. Pointer positions
 * leave here as fractions of the window, whether they come from mouse or touch. fingers_ carries a
 * touch's pointer id from its press to its release. DisplayAvailable stands apart: it probes for a
 * usable video driver and needs no window.
 */
#include "render/SdlWindow.h"
#include "render/Window.h"

#include <SDL.h>
#include <algorithm>

namespace Render {

namespace {

// Scancodes name physical keys, so the WASD cluster keeps its place on other keyboard layouts,
// such as AZERTY. Keys without a game meaning give None, which Translate drops.
Key KeyOf(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
        return Key::Right;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
        return Key::Down;
    default:
        return Key::None;
    }
}

// SDL counts subsystem starts, so each success here needs one matching SDL_QuitSubSystem. A
// failure leaves nothing to undo.
bool StartVideo(std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    if (reason) *reason = SDL_GetError();
    return false;
}

} // namespace

// Starts video just long enough to learn which driver SDL picks, then stops it again. `reason` may
// be null and is written only when the answer is false.
bool DisplayAvailable(std::string* reason) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__)
    // Asking SDL with no desktop at all only makes its probes complain on the terminal.
    if (!(requested && *requested) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        if (reason) *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (!StartVideo(reason)) return false;
    // With no display SDL falls back to drivers that draw nowhere; a player would see nothing.
    // They still count when asked for by name (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool invisible = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (invisible && !(requested && *requested)) {
        if (reason) *reason = "only the " + driver + " video driver is available";
        return false;
    }
    return true;
}

// The context goes before the window it was made for, and video stops last because both depend on
// it. The guards let a window that never opened, or opened only partly, be destroyed too.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::Open(const WindowConfig& config, std::string& error) {
    // Mouse and touch are told apart by the front-end: no made-up events in either direction.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A game in a window: leave the desktop's compositor on.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!StartVideo(&error)) return false;
    // Set before any window exists, so the destructor stops video even when both attempts below
    // fail.
    videoStarted_ = true;

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // With multisamples = 4 this tries 4 samples, then 0. With 0 a first failure already returns,
    // so the second pass never runs.
    for (int samples : {config.multisamples, 0}) {
        // GL attributes persist between attempts and must be set before the window is created,
        // since they decide its pixel format.
        SDL_GL_ResetAttributes();
#if defined(__EMSCRIPTEN__)
        // The browser has OpenGL ES 3.0 as WebGL2.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.size.x, config.size.y, flags);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        error = SDL_GetError();
        // The window is tied to the format that just failed, so the next attempt needs a new one.
        // Clearing the pointer also keeps isOpen() false after a failed Open.
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (samples == 0) return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

glm::ivec2 SdlWindow::size() const {
    glm::ivec2 s{0};
    if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 SdlWindow::drawableSize() const {
    glm::ivec2 s{0};
    if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

double SdlWindow::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::WaitForEvent(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlWindow::Poll(std::vector<InputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event, out);
}

// Returns the pointer id a finger already holds, or assigns one if `allocate` is set. With ids 1
// and 3 in use, a new finger gets 2.
int SdlWindow::FingerPointer(long long finger, bool allocate) {
    for (const Finger& f : fingers_)
        if (f.id == finger) return f.pointer;
    // A move or release of a finger whose press was not recorded yields -1, and Translate ignores
    // it.
    if (!allocate) return -1;
    int pointer = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [pointer](const Finger& f) { return f.pointer == pointer; }))
        ++pointer;
    fingers_.push_back({finger, pointer});
    return pointer;
}

void SdlWindow::ReleaseFinger(long long finger) {
    std::erase_if(fingers_, [finger](const Finger& f) { return f.id == finger; });
}

void SdlWindow::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    // The lower bound of 1 keeps the divisions below finite when the window reports a zero size.
    const glm::vec2 points = glm::max(glm::vec2(size()), glm::vec2(1.0f));
    InputEvent e;
    switch (event.type) {
    case SDL_QUIT:
        e.kind = InputEvent::Kind::Close;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        e.kind = InputEvent::Kind::Hidden;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        e.kind = InputEvent::Kind::Shown;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            e.kind = InputEvent::Kind::Close;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            e.kind = InputEvent::Kind::Hidden;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            e.kind = InputEvent::Kind::Shown;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.kind = InputEvent::Kind::FocusLost;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.kind = InputEvent::Kind::FocusGained;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.kind = InputEvent::Kind::Resized;
            e.windowSize = {event.window.data1, event.window.data2};
            break;
        default:
            // Returning, unlike break, skips the push_back at the end, so no blank event reaches
            // the caller.
            return;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also report each finger as a mouse: those come as finger events.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        e.kind =
            event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        // Mouse coordinates are in window points, so they are divided by size() and not by the
        // drawable size: x = 640 in a 1280-point window gives 0.5 on high-DPI screens too.
        e.position = glm::vec2(event.button.x, event.button.y) / points;
        break;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held; plain hovering produces no event.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) return;
        e.kind = InputEvent::Kind::PointerMove;
        e.position = glm::vec2(event.motion.x, event.motion.y) / points;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // This id marks touch events that SDL makes up from the mouse, which already arrive as
        // mouse events.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        const bool down = event.type == SDL_FINGERDOWN;
        const int pointer = FingerPointer(event.tfinger.fingerId, down);
        if (pointer < 0) return;
        e.kind = down                             ? InputEvent::Kind::PointerDown
                 : event.type == SDL_FINGERMOTION ? InputEvent::Kind::PointerMove
                                                  : InputEvent::Kind::PointerUp;
        e.pointerId = pointer;
        // SDL reports window touches as fractions from 0 to 1, so no division is needed.
        e.position = {event.tfinger.x, event.tfinger.y};
        // Released only after the id was copied into the event, so the PointerUp matches its
        // PointerDown. From here the id can go to another finger.
        if (event.type == SDL_FINGERUP) ReleaseFinger(event.tfinger.fingerId);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Holding a key makes SDL send repeated presses; only the first one counts.
        if (event.key.repeat) return;
        e.key = KeyOf(event.key.keysym.scancode);
        if (e.key == Key::None) return;
        e.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        break;
    default:
        return;
    }
    out.push_back(e);
}

} // namespace Render
