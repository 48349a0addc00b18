#include "render/Window.h"

#include "platform/engine/Engine.h"
#include "render/FramePainter.h"
#include "render/FrameTiming.h"
#include "render/InputRouter.h"
#include "render/Screenshot.h"
#include "render/SdlWindow.h"
#include "render/VibrationFeedback.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Render {

int RunWindow(Platform::Engine& engine, const WindowOptions& options) {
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

    InputRouter router(engine);
    engine.SetScreenSize(ReferenceScreen(window.size()));
    FrameClock clock;
    FrameRateMeter meter;
    VibrationFeedback vibration;
    std::vector<InputEvent> events;
    const int screenshotAt = std::max(1, options.screenshotFrames);
    int frame = 0;
    int exitCode = 0;

    while (true) {
        events.clear();
        window.Poll(events);
        for (const InputEvent& e : events)
            router.Handle(e);
        if (router.closeRequested() || (options.shouldStop && options.shouldStop())) break;
        if (engine.quitting()) break;
        if (router.paused()) {
            window.WaitForEvent(100);
            clock.Reset();
            continue;
        }
        if (options.onFrame) options.onFrame(engine, frame);
        if (engine.quitting()) break;

        const double now = SdlWindow::Seconds();
        const float step = clock.Tick(now);
        engine.Frame(options.fixedStep > 0.0f ? options.fixedStep : step);
        if (engine.quitting()) break;

        meter.Add(static_cast<float>(clock.lastRealStep()));
        vibration.Update(engine.vibration().pulses(), now);
        OverlayState overlay;
        overlay.showFrameRate = options.showFps;
        overlay.fps = meter.fps();
        overlay.milliseconds = meter.milliseconds();
        overlay.flash = vibration.strength(now);
        overlay.shake = vibration.shake(now);
        painter.Draw(engine, window.size(), window.drawableSize(), step, overlay);
        ++frame;

        if (!options.screenshotPath.empty() && frame >= screenshotAt) {
            if (!WriteScreenshot(options.screenshotPath, window.drawableSize(), error)) {
                std::fprintf(stderr, "ranks: %s\n", error.c_str());
                exitCode = 1;
            }
            window.Swap();
            break;
        }
        window.Swap();
    }
    engine.Quit();
    return exitCode;
}

} // namespace Render
