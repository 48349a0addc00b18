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

namespace Render {

int RunWindow(Platform::FrameDriver& driver, const WindowOptions& options) {
    Platform::Engine& engine = driver.engine();
    SdlWindow window;
    std::string error;
    WindowConfig config;
    config.title = options.title;
    config.size = options.size;
    config.vsync = options.vsync;
    config.multisamples = options.multisamples;
    if (!window.Open(config, error)) {
        std::fprintf(stderr, "ranks: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    FramePainter painter;
    if (!painter.Init(error)) {
        std::fprintf(stderr, "ranks: cannot draw in the window: %s\n", error.c_str());
        return 1;
    }

    std::optional<WindowSound> sound;
    if (options.sounds) sound.emplace(engine, *options.sounds);
    InputRouter router(engine);
    engine.SetScreenSize(ReferenceScreen(window.size()));
    FrameClock clock;
    FrameRateMeter meter;
    VibrationFeedback vibration;
    std::vector<InputEvent> events;
    const long long screenshotAt = std::max(1LL, driver.limits().frames);
    int exitCode = 0;

    while (true) {
        events.clear();
        window.Poll(events);
        for (const InputEvent& e : events) {
            router.Handle(e);
            if (sound) sound->Handle(e);
        }
        if (router.closeRequested() || (options.shouldStop && options.shouldStop())) break;
        if (driver.over()) break;
        if (router.paused()) {
            window.WaitForEvent(100);
            clock.Reset();
            continue;
        }

        const double now = SdlWindow::Seconds();
        const float step = clock.Tick(now);
        if (!driver.Step(step) || engine.quitting()) break;

        meter.Add(static_cast<float>(clock.lastRealStep()));
        vibration.Update(engine.vibration().pulses(), now);
        OverlayState overlay;
        overlay.showFrameRate = options.showFps;
        overlay.fps = meter.fps();
        overlay.milliseconds = meter.milliseconds();
        overlay.flash = vibration.strength(now);
        overlay.shake = vibration.shake(now);
        painter.Draw(engine, window.size(), window.drawableSize(), step, overlay);

        if (!options.screenshotPath.empty() && driver.frames() >= screenshotAt) {
            if (!WriteScreenshot(options.screenshotPath, window.drawableSize(), error)) {
                std::fprintf(stderr, "ranks: %s\n", error.c_str());
                exitCode = 1;
            }
            window.Swap();
            break;
        }
        window.Swap();
    }
    driver.Finish();
    return exitCode;
}

} // namespace Render
