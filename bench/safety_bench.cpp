// Safety costs: 600 frames analysed for flashes (at 1x and enlarged), and one frame of the smoothed view (eight pixels at a time and one).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "safety/flash_analyser.h"
#include "safety/flash_view.h"

// Sixteen 640x480 frames of saturated colours that change from one to the next over most of
// the picture, as the demo's background does; cycled.
static const std::vector<std::vector<std::uint32_t>>& flickeringFrames()
{
    static const std::vector<std::vector<std::uint32_t>> frames = [] {
        std::vector<std::vector<std::uint32_t>> made(16, std::vector<std::uint32_t>(640 * 480));
        std::mt19937 random(3);
        for (std::size_t i = 0; i < made.size(); ++i) {
            for (std::size_t p = 0; p < made[i].size(); ++p) {
                std::uint32_t word = random();
                made[i][p] = 0xFF000000u | ((p % 640) < 480 ? word : (i % 2 == 0 ? 0x202020u : 0x404040u));
            }
        }
        return made;
    }();
    return frames;
}

static void analyseSixHundredFrames(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const auto& frames = flickeringFrames();
    for (auto _ : state) {
        FlashAnalyser analyser(640, 480, 60, scale);
        for (int frame = 0; frame < 600; ++frame) analyser.addFrame(frames[frame % frames.size()].data(), 640 * 4);
        benchmark::DoNotOptimize(analyser.figures[flashGeneral].worstShare);
    }
}
BENCHMARK(analyseSixHundredFrames)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void smoothedViewOneFrame(benchmark::State& state)
{
    const auto& frames = flickeringFrames();
    std::vector<std::uint32_t> frame(640 * 480);
    FlashView view;
    view.wide = view.wide && state.range(0) == 1;  // 1: eight pixels at a time where the processor can
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = frames[next++ % frames.size()];
        state.ResumeTiming();
        view.show(frame.data(), 640, 480, 640 * 4);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(smoothedViewOneFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
