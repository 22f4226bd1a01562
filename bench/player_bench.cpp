// The replay player: a landing anywhere in an hour's replay (216,000 frames) and a single step back,
// from the key to the shown frame, once the replay has been played through (its keyframes kept).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "host/engine.h"
#include "host/replay_player.h"
#include "platform/platform.h"
#include "replay/replay_run.h"
#include "scene/demo_scene.h"
#include "scene/scene_snapshot.h"

static ReplayPlayer player;

// An hour of a recorded replay's keys over and over: long.vrp's by default (20,000 frames, SPACE
// held in 4% of them), VORTAN_BENCH_REPLAY=melt.vrp for melt.vrp's (SPACE held in 57%, R
// re-arming, the camera moving). Its checksums are those of the frames as first drawn.
// VORTAN_BENCH_FRAMES gives another length.
static bool prepare()
{
    static bool ready = false;
    if (ready) return true;
    const char* wanted = std::getenv("VORTAN_BENCH_FRAMES");
    const std::int64_t frames = wanted != nullptr ? std::atoll(wanted) : 216000;
    const char* replay = std::getenv("VORTAN_BENCH_REPLAY");
    Replay pattern;
    std::string error;
    if (!readReplayFile(std::string(VORTAN_REPLAYS) + "/" + (replay != nullptr ? replay : "long.vrp"), &pattern, &error) || chdir(VORTAN_ASSETS) != 0) return false;
    const auto length = static_cast<std::int64_t>(pattern.checksums.size());
    for (std::int64_t start = 0; start < frames; start += length) {
        for (ReplayKeyChange change : pattern.changes) {
            change.frame += start;
            if (change.frame <= frames) replayRun.played.changes.push_back(change);
        }
    }
    replayRun.played.checksums.assign(static_cast<std::size_t>(frames), 0);
    replayRun.playing = true;
    replayRun.recording = true;
    replayRun.differingFrame = -1;  // nothing to compare with on the first pass: its checksums are recorded
    selectPlatform(platformHeadless);
    if (!theEngine.createWindow("Vortan_C", 0, 0, 0, 640, 480, windowProc, nullptr) || !theEngine.createDevice(0, 32)) return false;
    loadScene();
    theEngine.replay = &replayRun;
    theEngine.startLoop();
    player.keyframes.states = demoSceneStates();
    theEngine.player = &player;
    auto begin = std::chrono::steady_clock::now();
    while (theEngine.presentedFrames < frames) theEngine.drawFrame(runSceneFrame, false);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    std::fprintf(stderr, "played %lld frames in %.1f s; keyframes %zu, interval %lld, melt every %lld, %.1f MiB\n",
                 static_cast<long long>(frames), took.count(), player.keyframes.kept.size(),
                 static_cast<long long>(player.keyframes.interval), static_cast<long long>(player.keyframes.heavyStride),
                 static_cast<double>(player.keyframes.bytes()) / (1 << 20));
    replayRun.played.checksums = replayRun.recorded.checksums;
    replayRun.recording = false;
    replayRun.differingFrame = 0;
    ready = true;
    return true;
}

// Lands on frame as a key asks: the frames from the nearest keyframe drawn, the frame checked and shown.
static void landOn(std::int64_t frame)
{
    player.seek(&theEngine, frame, true);
    player.land(&theEngine, runSceneFrame);
    theEngine.paused = false;
}

// The time of each landing, its mean and its worst.
static void report(benchmark::State& state, double worst)
{
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["keyframes_MiB"] = static_cast<double>(player.keyframes.bytes()) / (1 << 20);
    if (replayRun.differingFrame != 0) state.SkipWithError("a landing differed from the frame played straight through");
}

static void seekAnywhere(benchmark::State& state)
{
    if (!prepare()) return state.SkipWithError("cannot read the replay or the assets");
    std::mt19937_64 random(1);
    const std::int64_t last = ReplayPlayer::lastFrame(&theEngine);
    double worst = 0;
    for (auto _ : state) {
        std::int64_t frame = 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(last));
        auto begin = std::chrono::steady_clock::now();
        landOn(frame);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
    }
    report(state, worst);
}
BENCHMARK(seekAnywhere)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

static void stepBack(benchmark::State& state)
{
    if (!prepare()) return state.SkipWithError("cannot read the replay or the assets");
    std::mt19937_64 random(2);
    const std::int64_t last = ReplayPlayer::lastFrame(&theEngine);
    double worst = 0;
    for (auto _ : state) {
        std::int64_t frame = 2 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(last - 1));
        landOn(frame);
        auto begin = std::chrono::steady_clock::now();
        landOn(frame - 1);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
    }
    report(state, worst);
}
BENCHMARK(stepBack)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
