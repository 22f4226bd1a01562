// Setting up a run that plays or records a replay, and its verdict at the end.
#include "run/played_replay.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "host/engine.h"
#include "host/replay_player.h"
#include "host/error.h"
#include "replay/replay_checksum.h"
#include "replay/replay_run.h"
#include "replay/run_link.h"
#include "run/command_line.h"
#include "run/version.h"

// The replay of --play or the run of --play-link, into run; false after saying why not.
static bool readPlayed(const CommandLine& commandLine, ReplayRun* run, std::string* name)
{
    std::string error;
    if (!commandLine.playLink.empty()) {
        RunLink link;
        *name = "the link";
        if (!readRunLink(commandLine.playLink, &link, &error)) {
            std::fprintf(stderr, "vortan: replay link: %s\n", error.c_str());
            return false;
        }
        run->played = std::move(link.replay);
        run->linked = true;
        run->linkFrames = link.frames;
        run->linkDigest = link.framesDigest;
        return true;
    }
    *name = commandLine.play;
    if (readReplayFile(commandLine.play, &run->played, &error)) return true;
    std::fprintf(stderr, "vortan: replay %s\n", error.c_str());
    return false;
}

int readPlayedReplay(const CommandLine& commandLine, std::int64_t* lastFrame)
{
    std::string error, name;
    ReplayRun& run = replayRun;
    if (commandLine.play.empty() && commandLine.playLink.empty()) return 0;
    if (!readPlayed(commandLine, &run, &name)) return 2;
    std::int64_t count = run.playedFrames();
    if (*lastFrame == 0 || *lastFrame > count) {
        if (!savedFramesWithin(commandLine, count, "the last frame of " + name, &error)) {
            std::fprintf(stderr, "vortan: %s\n", error.c_str());
            return 2;
        }
        *lastFrame = count;
    }
    std::int64_t last = commandLine.frames > 0 && commandLine.frames < count ? commandLine.frames : count;
    if (commandLine.start > last) {
        std::fprintf(stderr, "vortan: --start %lld is past the last frame played, %lld (%s)\n", static_cast<long long>(commandLine.start),
                     static_cast<long long>(last), last == count ? ("the last of " + name).c_str() : "--frames");
        return 2;
    }
    run.playing = true;
    return 0;
}

// The player of this program's played replay.
static ReplayPlayer replayPlayer;

// Keyframes and the player's keys, where the scene can be rewound and the run records nothing.
static void startPlayer(const CommandLine& commandLine, const SceneStates& states, Engine* engine)
{
    if (!states.given()) return;
    replayPlayer.keyframes.states = states;
    engine->player = &replayPlayer;
    if (commandLine.start > 1) replayPlayer.seek(engine, commandLine.start, false);
}

std::int64_t framesShown(const CommandLine& commandLine, const Engine& engine)
{
    if (engine.player == nullptr || commandLine.start <= 1 || engine.frameLimit == 0) return engine.frameLimit;
    return engine.frameLimit - (commandLine.start - 1);
}

void startReplayPace(const CommandLine& commandLine, Engine* engine)
{
    if (engine->player == nullptr) return;
    replayPlayer.baseRate = engine->pacer.rate;
    replayPlayer.setSpeed(engine, commandLine.speedStep);
}

void startReplayRun(const CommandLine& commandLine, const std::string& recordPath, const SceneStates& states, Engine* engine)
{
    ReplayRun& run = replayRun;
    run.holdDifference = !commandLine.headless;
    run.program = programVersion();
    if (run.playing) {
        std::int64_t count = run.playedFrames();
        if (engine->frameLimit == 0 || engine->frameLimit > count) engine->frameLimit = count;
    }
    if (!recordPath.empty()) {
        run.recordPath = recordPath;
        run.recording = true;
        run.recorded.program = programVersion();
    }
    if (run.playing || run.recording) engine->replay = &run;
    if (run.playing) startPlayer(commandLine, states, engine);
}

void checkReplayAssets(const std::vector<std::string>& assets)
{
    ReplayRun& run = replayRun;
    if (!run.playing && !run.recording) return;
    std::uint64_t digest = 0;
    std::string error;
    if (!assetDigest(assets, &digest, &error)) throw Err(error);
    run.recorded.assets = digest;
    if (!run.playing || run.played.assets == digest) return;
    char text[512];
    bool otherVersion = run.played.program != programVersion();
    std::snprintf(text, sizeof text,
                  "This replay was made with other assets (pictures or model) than these: its digest is %016" PRIx64
                  ", theirs %016" PRIx64 ". It cannot be played with them.%s%.64s%s%s%s",
                  run.played.assets, digest, otherVersion ? " It was recorded by vortan " : "",
                  otherVersion ? run.played.program.c_str() : "", otherVersion ? "; this is vortan " : "",
                  otherVersion ? programVersion() : "", otherVersion ? "." : "");
    throw Err(text);
}

// The verdict of a played replay: 0 when every frame it was to show (wanted, the run's frame
// limit, which startReplayRun kept within the replay) was equal.
static int playVerdict(std::int64_t presentedFrames, std::int64_t wanted)
{
    const ReplayRun& run = replayRun;
    std::int64_t count = run.playedFrames();
    if (run.differingFrame != 0) return 1;
    // A link's frames are judged by their digest, which only its last frame completes.
    if (run.linked && (presentedFrames < count || run.checkedFrames < count)) {
        std::fprintf(stderr, "replay: ended after %" PRId64 " of %" PRId64 " frames; a link's frames are judged together at its last\n",
                     std::min(presentedFrames, run.checkedFrames), count);
        return 1;
    }
    if (presentedFrames < wanted || run.checkedFrames < wanted) {
        std::fprintf(stderr, "replay: ended after %" PRId64 " of %" PRId64 " frames, which were equal\n", run.checkedFrames, count);
        return 1;
    }
    if (wanted == count) std::printf("replay: %" PRId64 " frames, all equal\n", count);
    if (wanted != count) std::printf("replay: %" PRId64 " of %" PRId64 " frames, all equal\n", wanted, count);
    return 0;
}

int printRunLink(const std::string& path)
{
    Replay replay;
    std::string error, text;
    if (!readReplayFile(path, &replay, &error)) {
        std::fprintf(stderr, "vortan: replay %s\n", error.c_str());
        return 2;
    }
    if (!runLinkText(replay, runLinkLimit - runLinkAddressRoom, &text, &error)) {
        std::fprintf(stderr, "vortan: no link to %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    std::printf("%.*s=%s\n", static_cast<int>(runLinkParameter.size()), runLinkParameter.data(), text.c_str());
    return 0;
}

#if defined(__EMSCRIPTEN__)
// The page's Copy link (web/replay.js, through ccall): the run part of a link to the replay file
// at path, at most room characters; or "!" and why there is none. Kept until the next call.
extern "C" __attribute__((used)) const char* vortanRunLink(const char* path, int room)
{
    static std::string text;
    Replay replay;
    std::string error;
    if (!readReplayFile(path, &replay, &error) || !runLinkText(replay, room > 0 ? static_cast<std::size_t>(room) : 0, &text, &error)) {
        text = "!" + error;
    }
    return text.c_str();
}

// The page's player (web/page.js, through ccall): the frame shown (0 before the first, or while
// a landing waits) and the replay's last frame; both 0 when the run has no player.
extern "C" __attribute__((used)) double vortanPlayerFrame()
{
    if (theEngine.player == nullptr || replayPlayer.target != 0) return 0;
    return static_cast<double>(theEngine.presentedFrames);
}

extern "C" __attribute__((used)) double vortanPlayerLength()
{
    return theEngine.player == nullptr ? 0 : static_cast<double>(ReplayPlayer::lastFrame(&theEngine));
}

// Whether the player holds the run paused (P, a step, a landing on the last frame): 1 or 0.
extern "C" __attribute__((used)) int vortanPlayerPaused() { return theEngine.player != nullptr && theEngine.paused ? 1 : 0; }

// The page's seek bar: lands on frame (clamped to the replay) at the loop's next pass, showing
// the readout as a key does; the page then wakes the loop (webWake).
extern "C" __attribute__((used)) void vortanPlayerSeek(double frame)
{
    if (theEngine.player == nullptr || theEngine.replay == nullptr || theEngine.replay->recording) return;
    replayPlayer.seek(&theEngine, static_cast<std::int64_t>(frame), true);
    replayPlayer.readoutUntil = std::chrono::steady_clock::time_point::max();  // until two seconds after the landing
}

// The player's readout line ("frame 600 of 1200  0:10.00  1x  paused"), kept until the next call.
extern "C" __attribute__((used)) const char* vortanPlayerReadout()
{
    static std::string line;
    line = theEngine.player == nullptr ? "" : replayPlayer.readout(&theEngine);
    return line.c_str();
}
#endif

int finishReplay(const Engine& engine, int status)
{
    ReplayRun& run = replayRun;
    if (run.playing && playVerdict(engine.presentedFrames, engine.frameLimit) != 0 && status == 0) status = 1;
    if (!run.recording) return status;
    std::string error;
    if (run.recorded.checksums.empty()) {
        std::fprintf(stderr, "vortan: no frame was presented, so no replay was written to %s\n", run.recordPath.c_str());
        return 1;
    }
    if (!writeReplayFile(run.recordPath, run.recorded, &error)) {
        std::fprintf(stderr, "vortan: the replay was not written to %s: %s\n", run.recordPath.c_str(), error.c_str());
        return 1;
    }
    return status;
}
