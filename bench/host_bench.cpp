// Host costs: presenting one frame through a real SDL window, and drawing the status line.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "surface/graphics_context.h"
#include "host/text_overlay.h"
#include "platform/font.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/vid.h"

static std::intptr_t ignoreMessages(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return message == messageClose ? 0 : sysDefaultWindowProcedure(window, message, wParam, lParam);
}

// Copying the 640x480 back buffer into the window and showing it (needs an X server).
static void presentOneFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: start an X server (Xvfb) to measure presents");
        return;
    }
    selectPlatform(platformWindow);
    Window* window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false, ignoreMessages);
    VideoSystem* system = vidCreateSystem();
    VideoDevice* device = nullptr;
    DeviceParameters parameters{640, 480, formatA8R8G8B8, true};
    if (window == nullptr || system == nullptr || !vidCreateDevice(system, window, &parameters, &device)) {
        state.SkipWithError("no window or device");
    } else {
        sysShowWindow(window);
        Message message;
        while (sysPeekMessage(&message)) sysDispatchMessage(&message);
        vidClear(device, 0xFF204060u);
        for (auto _ : state) vidPresent(device);
    }
    vidReleaseDevice(device);
    vidReleaseSystem(system);
    sysDestroyWindow(window);
}
BENCHMARK(presentOneFrame)->Unit(benchmark::kMicrosecond);

// The scene's status line, rendered and blended into a 640x480 buffer, once per frame.
static void statusLine(benchmark::State& state)
{
    std::vector<std::uint32_t> words(640 * 480, 0xFF000000u);
    BackBuffer buffer{words.data(), 640, 480, 2560, false};
    GraphicsContext graphics;
    graphics.backBuffer = &buffer;
    graphics.width = 640;
    graphics.height = 480;
    TextOverlay overlay;
    overlay.init(&graphics);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        overlay.print(0, 0, "Frame %d Alpha State (%f)\n Object Cords (%f)", frame % 101 + 1, double(frame),
                      400.0 - 3.0 * (frame % 467));
        benchmark::DoNotOptimize(words.data());
    }
    fontRelease(overlay.font);
}
BENCHMARK(statusLine)->Unit(benchmark::kMicrosecond);
