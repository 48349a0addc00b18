#include "render/Window.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FrameDriver.h"
#include "render/FramePainter.h"
#include "render/FrameTiming.h"
#include "render/InputRouter.h"
#include "render/Screenshot.h"
#include "render/SdlWindow.h"
#include "render/VibrationFeedback.h"
#include "render/WindowSound.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// web/page.js holds the frames while it copies the save to lasting storage, and counts them.
// clang-format off
EM_JS(int, RanksPageHoldsFrames, (), { return Module.ranksHoldFrames ? Module.ranksHoldFrames() : 0; });
EM_JS(void, RanksPageFrameDrawn, (), {
    if (Module.ranksFrameDrawn) Module.ranksFrameDrawn();
});
// clang-format on
#endif

namespace Render {

namespace {

// The window with everything a frame needs, stepped one frame at a time: a loop on the desktop,
// the browser's animation frames on the web.
class WindowLoop {
public:
    WindowLoop(Platform::FrameDriver& driver, const WindowOptions& options)
        : driver_(driver), options_(options), router_(driver.engine()),
          screenshotAt_(std::max(1LL, driver.limits().frames)) {}

    bool Open() {
        std::string error;
        WindowConfig config;
        config.title = options_.title;
        config.size = options_.size;
        config.vsync = options_.vsync;
        config.multisamples = options_.multisamples;
        if (!window_.Open(config, error)) {
            std::fprintf(stderr, "ranks: cannot open a window: %s\n", error.c_str());
            return false;
        }
        if (!painter_.Init(error)) {
            std::fprintf(stderr, "ranks: cannot draw in the window: %s\n", error.c_str());
            return false;
        }
        if (options_.sounds) sound_.emplace(driver_.engine(), *options_.sounds);
        driver_.engine().SetScreenSize(ReferenceScreen(window_.size()));
        return true;
    }

    // One pass of the loop; false once the run ends.
    bool Frame() {
        Platform::Engine& engine = driver_.engine();
        events_.clear();
        window_.Poll(events_);
        for (const InputEvent& e : events_) {
            router_.Handle(e);
            if (sound_) sound_->Handle(e);
        }
        if (router_.closeRequested() || (options_.shouldStop && options_.shouldStop())) return false;
        if (driver_.over()) return false;
        if (router_.paused()) {
            window_.WaitForEvent(100);
            clock_.Reset();
            return true;
        }

        const double now = SdlWindow::Seconds();
        const float step = clock_.Tick(now);
        if (!driver_.Step(step) || engine.quitting()) return false;

        meter_.Add(static_cast<float>(clock_.lastRealStep()));
        vibration_.Update(engine.vibration().pulses(), now);
        OverlayState overlay;
        overlay.showFrameRate = options_.showFps;
        overlay.fps = meter_.fps();
        overlay.milliseconds = meter_.milliseconds();
        overlay.flash = vibration_.strength(now);
        overlay.shake = vibration_.shake(now);
        painter_.Draw(engine, window_.size(), window_.drawableSize(), step, overlay);

        if (!options_.screenshotPath.empty() && driver_.frames() >= screenshotAt_) {
            std::string error;
            if (!WriteScreenshot(options_.screenshotPath, window_.drawableSize(), error)) {
                std::fprintf(stderr, "ranks: %s\n", error.c_str());
                exitCode_ = 1;
            }
            window_.Swap();
            return false;
        }
        window_.Swap();
        return true;
    }

    // Frames held back (by the page): the time they take does not count as game time.
    void Hold() { clock_.Reset(); }

    int Finish() {
        driver_.Finish();
        return exitCode_;
    }

private:
    Platform::FrameDriver& driver_;
    WindowOptions options_;
    SdlWindow window_;
    FramePainter painter_;
    std::optional<WindowSound> sound_;
    InputRouter router_;
    FrameClock clock_;
    FrameRateMeter meter_;
    VibrationFeedback vibration_;
    std::vector<InputEvent> events_;
    const long long screenshotAt_;
    int exitCode_ = 0;
};

#if defined(__EMSCRIPTEN__)
void BrowserFrame(void* loop) {
    auto* window = static_cast<WindowLoop*>(loop);
    if (RanksPageHoldsFrames()) {
        window->Hold();
        return;
    }
    if (window->Frame()) {
        RanksPageFrameDrawn();
        return;
    }
    emscripten_cancel_main_loop();
    window->Finish();
}
#endif

} // namespace

int RunWindow(Platform::FrameDriver& driver, const WindowOptions& options) {
#if defined(__EMSCRIPTEN__)
    // The browser draws a frame when it calls back; this returns to it for good, so the loop
    // lives on the heap as long as the page (the caller's frame is gone once it unwinds).
    auto* loop = new WindowLoop(driver, options);
    if (!loop->Open()) {
        delete loop;
        return 1;
    }
    emscripten_set_main_loop_arg(BrowserFrame, loop, 0, true);
    return 0; // not reached
#else
    WindowLoop loop(driver, options);
    if (!loop.Open()) return 1;
    while (loop.Frame()) {
    }
    return loop.Finish();
#endif
}

} // namespace Render
