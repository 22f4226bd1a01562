// Host costs: presenting one frame through a real SDL window, plain or enlarged, drawing the status line, and the replay checksum.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "surface/graphics_context.h"
#include "replay/replay_checksum.h"
#include "host/text_overlay.h"
#include "platform/font.h"
#include "platform/picture_scale.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "platform/vid.h"

static std::intptr_t ignoreMessages(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return message == messageClose ? 0 : sysDefaultWindowProcedure(window, message, wParam, lParam);
}

// Showing the 640x480 back buffer in a window of the given scale: at 1 the server copies the
// image the frame was drawn into; larger, each pixel is first widened into an N x N block of
// the window's image (needs an X server).
static void presentOneFrame(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: start an X server (Xvfb) to measure presents");
        return;
    }
    selectPlatform(platformWindow);
    Window* window = sysCreateWindow("Vortan_C", 0, 0, 640 * scale, 480 * scale, false, ignoreMessages);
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
BENCHMARK(presentOneFrame)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The program's own part of an enlarged present: the picture widened into a window-sized image.
static void enlargePicture(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    std::vector<std::uint32_t> picture(640 * 480, 0xFF204060u);
    std::vector<std::uint32_t> image(static_cast<std::size_t>(640 * scale) * (480 * scale));
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint32_t>(i * 2654435761u);
    PictureFit fit = fitPicture(640, 480, 640 * scale, 480 * scale);
    for (auto _ : state) {
        scalePicture(picture.data(), 640, 480, 2560, image.data(), 640 * scale, 480 * scale, 2560 * scale, fit);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()) * 4);
}
BENCHMARK(enlargePicture)->ArgName("scale")->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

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

// The replays' checksum of one 640x480 picture (XXH3-64 of its colour bytes), taken of every
// presented frame while a run is recorded or played.
static void checksumOneFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> words(640 * 480);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    BackBuffer picture{words.data(), 640, 480, 640 * 4, false};
    for (auto _ : state) {
        ++words[0];
        benchmark::DoNotOptimize(pictureChecksum(picture));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 640 * 480 * 4);
}
BENCHMARK(checksumOneFrame)->Unit(benchmark::kMicrosecond);
