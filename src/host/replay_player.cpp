// Landing on a frame of a played replay from its nearest keyframe, and the pace of its speed.
#include "host/replay_player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/engine.h"
#include "platform/keys.h"
#include "platform/vid.h"
#include "replay/replay_run.h"

// This is the played length, shortened by a positive frameLimit smaller than it. With 5000 frames
// played, frameLimit 3000 gives 3000, and frameLimit 0 gives 5000.
std::int64_t ReplayPlayer::lastFrame(const Engine* engine)
{
    std::int64_t count = engine->replay->playedFrames();
    return engine->frameLimit > 0 && engine->frameLimit < count ? engine->frameLimit : count;
}

void ReplayPlayer::beforeFrame(Engine* engine)
{
    // presentedFrames frames are done, so a keyframe taken now holds the state for drawing frame
    // presentedFrames + 1.
    std::int64_t frame = engine->presentedFrames;
    const Keyframe* last = keyframes.kept.empty() ? nullptr : &keyframes.kept.back();
    const SceneState* lastScene = last != nullptr ? last->scene.get() : nullptr;
    // grows is asked about the same last scene that take below borrows unchanged blocks from, so
    // its answer matches what take will do.
    bool grows = keyframes.states.grows(lastScene);
    if (!keyframes.wanted(frame, grows)) return;
    Keyframe keyframe;
    keyframe.frame = frame;
    // The position in the key changes and the keys held are kept with the scene, so that restore
    // puts input and scene back to the same frame together.
    keyframe.nextChange = engine->replay->nextChange;
    std::memcpy(keyframe.down, engine->replay->playedDown, sizeof keyframe.down);
    keyframe.grew = grows;
    keyframe.scene = keyframes.states.take(lastScene);
    keyframes.keep(std::move(keyframe));
}

// furthest only rises; landing back on an earlier frame never lowers it.
void ReplayPlayer::afterFrame(Engine* engine) { furthest = std::max(furthest, engine->presentedFrames); }

void ReplayPlayer::restore(Engine* engine, const Keyframe& keyframe)
{
    keyframes.states.restore(*keyframe.scene);
    // Every field that beforeFrame saved is put back, so the next computed frame is keyframe.frame
    // + 1, with the same input as the first time.
    engine->presentedFrames = keyframe.frame;
    engine->replay->nextChange = keyframe.nextChange;
    std::memcpy(engine->replay->playedDown, keyframe.down, sizeof keyframe.down);
}

void ReplayPlayer::seek(Engine* engine, std::int64_t frame, bool byKey)
{
    // seek only records the frame, and land does the work at the loop's next pass. A frame of 0 or
    // below becomes 1, and one past the end becomes lastFrame.
    target = std::clamp<std::int64_t>(frame, 1, lastFrame(engine));
    targetByKey = byKey;
}

// A readout asked for with a landing (readoutUntil at its largest) shows for two seconds from
// the landed picture, however long the landing took.
static void startReadoutClock(std::chrono::steady_clock::time_point* until)
{
    // Only the time_point::max marker that key sets is turned into now plus two seconds; a clock
    // that is already running is left alone.
    if (*until == std::chrono::steady_clock::time_point::max()) *until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
}

void ReplayPlayer::land(Engine* engine, FrameCallback frameCallback)
{
    std::int64_t frame = target;
    // The target is cleared first, so the next pass does not land again.
    target = 0;
    // The keyframe is sought at or before frame - 1, because the target is drawn from the state
    // after that frame.
    const Keyframe* keyframe = keyframes.nearest(frame - 1);
    // The run goes on from where it is if it is not past frame - 1 and not behind the keyframe.
    // Example: with a keyframe at 120 and a target of 150, a run at 130 goes on, while a run at
    // 100 or 200 is restored to 120.
    bool goOn = engine->presentedFrames <= frame - 1 && (keyframe == nullptr || engine->presentedFrames >= keyframe->frame);
    if (!goOn && keyframe != nullptr) restore(engine, *keyframe);
    const ReplayRun& run = *engine->replay;
    while (engine->presentedFrames < frame - 1 && run.differingFrame == 0) engine->computeFrame(frameCallback);
    // If the differing frame is where the loop stopped, that frame is shown in place of the
    // target.
    if (run.differingFrame != 0 && run.differingFrame == engine->presentedFrames) {
        engine->showComputedFrame();  // the first frame that differs is the one to look at
        startReadoutClock(&readoutUntil);
        return;
    }
    engine->drawFrame(frameCallback, !targetByKey);
    startReadoutClock(&readoutUntil);
    // A key landing on the last frame pauses there; landings asked for otherwise keep playing.
    if (targetByKey && engine->presentedFrames >= lastFrame(engine) && !engine->paused) {
        engine->paused = true;
        showAgain(engine);  // now with "paused"
    }
    // The pacer restarts after the landing, so pacing counts from the landed frame.
    engine->pacer.restart();
}

void ReplayPlayer::setSpeed(Engine* engine, int step)
{
    // Steps run from -3 to 3, that is 1/8 to 8 times; readout indexes its speeds table with the
    // step plus 3.
    speedStep = std::clamp(step, -3, 3);
    int base = baseRate > 0 ? baseRate : 60;
    // Without --fps, the run stays unpaced at 1x; any other step sets a pace based on 60 frames a
    // second.
    if (baseRate == 0 && speedStep == 0 && !engine->pacer.paced()) return;  // unpaced stays so at 1x
    // Example: step 2 at base 60 gives 240, and step -2 gives setRate(60, 4).
    if (speedStep >= 0) engine->pacer.setRate(base << speedStep);
    if (speedStep < 0) engine->pacer.setRate(base, 1 << -speedStep);
}

// Where the player's keys go: the frame to land on from where the run is (or is about to be).
static std::int64_t currentFrame(const ReplayPlayer& player, const Engine* engine)
{
    // A landing that is still pending counts as the current frame. Two right arrows at frame 100,
    // before the next pass, therefore aim at 220 and not 160.
    return player.target != 0 ? player.target : engine->presentedFrames;
}

// Period and comma: a frame on or back while paused; during play they pause.
static void stepFrame(ReplayPlayer* player, Engine* engine, int direction)
{
    // The first press during play only pauses; only a press while paused moves a frame.
    if (!engine->paused) {
        engine->paused = true;
        player->showAgain(engine);
        return;
    }
    player->seek(engine, currentFrame(*player, engine) + direction, true);
}

bool ReplayPlayer::key(Engine* engine, int code, bool shift)
{
    // Keys are left for other handlers unless a replay is playing and nothing is recorded.
    if (engine->replay == nullptr || !engine->replay->playing || engine->replay->recording) return false;
    std::int64_t last = lastFrame(engine);
    // Shift makes the arrows jump 600 frames instead of 60.
    std::int64_t jump = shift ? 600 : 60;
    readoutUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    if (code == keyPeriod || code == keyComma) {
        stepFrame(this, engine, code == keyPeriod ? 1 : -1);
    } else if (code == keyRight || code == keyLeft) {
        seek(engine, currentFrame(*this, engine) + (code == keyRight ? jump : -jump), true);
    } else if (code == keyHome || code == keyEnd) {
        seek(engine, code == keyHome ? 1 : last, true);
    } else if (code >= key1 && code <= key0) {
        std::int64_t tenths = code == key0 ? 0 : code - key1 + 1;
        // Splitting the sum keeps last * tenths from overflowing while giving floor(last * tenths
        // / 10). Example: last 1234 and key 3 give 123 * 3 + 4 * 3 / 10 = 369 + 1 = 370.
        seek(engine, last / 10 * tenths + last % 10 * tenths / 10, true);
    } else if (code == keyRightBracket || code == keyLeftBracket || code == keyBackspace || code == keyEquals) {
        // Backspace and equals reset the speed to 1x.
        int step = code == keyRightBracket ? speedStep + 1 : code == keyLeftBracket ? speedStep - 1 : 0;
        setSpeed(engine, step);
        // A paused loop draws nothing, so the picture is shown again to update the readout's
        // speed.
        if (engine->paused) showAgain(engine);
    } else {
        return false;
    }
    // A landing asked for shows the readout on the landed picture however long it takes, and
    // for two seconds from there (land).
    if (target != 0) readoutUntil = std::chrono::steady_clock::time_point::max();
    return true;
}

void ReplayPlayer::pauseChanged(Engine* engine)
{
    if (engine->paused) showAgain(engine);
}

std::string ReplayPlayer::readout(const Engine* engine) const
{
    std::int64_t frame = engine->presentedFrames;
    int rate = baseRate > 0 ? baseRate : 60;
    // Time is worked out from the frame count at the 1x rate. Frame 3725 at 60 gives 6208
    // hundredths, shown as 1:02.08.
    std::int64_t hundredths = frame * 100 / rate;
    static const char* const speeds[] = {"1/8x", "1/4x", "1/2x", "1x", "2x", "4x", "8x"};
    char line[160];
    std::snprintf(line, sizeof line, "frame %lld of %lld  %lld:%02lld.%02lld  %s%s", static_cast<long long>(frame),
                  static_cast<long long>(lastFrame(engine)), static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100), speeds[speedStep + 3],
                  engine->paused ? "  paused" : "");
    return line;
}

bool ReplayPlayer::readoutShown(const Engine* engine) const
{
    return engine->paused || std::chrono::steady_clock::now() < readoutUntil;
}

// The band of the readout: the picture's bottom 18 rows, darkened, the line in white.
static void drawReadoutLine(Engine* engine, const std::string& line)
{
    BackBuffer& buffer = *engine->graphics.backBuffer;
    for (int y = std::max(0, buffer.height - 18); y < buffer.height; ++y) {
        // Rows are pitch bytes apart, which is pitch / 4 words; width may be smaller than that.
        std::uint32_t* row = buffer.words + static_cast<std::ptrdiff_t>(y) * (buffer.pitch / 4);
        // Each channel is cut to a quarter and alpha is made opaque. The mask stops bits shifted
        // out of one channel from entering the next: 0xFF8040C0 becomes 0xFF201030.
        for (int x = 0; x < buffer.width; ++x) row[x] = 0xFF000000u | ((row[x] >> 2) & 0x3F3F3Fu);
    }
    std::uint32_t colour = engine->textOverlay.colour;
    // White is set only for this line and the old colour is put back afterwards.
    engine->textOverlay.colour = 0xFFFFFFFFu;
    engine->textOverlay.print(4, buffer.height - 16, "%s", line.c_str());
    engine->textOverlay.colour = colour;
}

void ReplayPlayer::drawReadout(Engine* engine)
{
    // This is cleared first, so that when nothing is drawn, showAgain does not paste a stale
    // picture.
    readoutOnScreen = false;
    if (engine->graphics.backBuffer == nullptr || !readoutShown(engine)) return;
    const BackBuffer& buffer = *engine->graphics.backBuffer;
    // The whole buffer, pitch padding included, is kept before the band is darkened, so showAgain
    // can put the clean picture back.
    shownPicture.resize(static_cast<std::size_t>(buffer.height) * static_cast<std::size_t>(buffer.pitch / 4));
    std::memcpy(shownPicture.data(), buffer.words, shownPicture.size() * sizeof(std::uint32_t));
    drawReadoutLine(engine, readout(engine));
    readoutOnScreen = true;
}

void ReplayPlayer::showAgain(Engine* engine)
{
    // Before the first frame there is nothing to show again.
    if (engine->graphics.backBuffer == nullptr || engine->presentedFrames == 0) return;
    const BackBuffer& buffer = *engine->graphics.backBuffer;
    // The picture without the readout goes back first, so that a new readout does not darken a
    // band that is already dark.
    if (readoutOnScreen) std::memcpy(buffer.words, shownPicture.data(), shownPicture.size() * sizeof(std::uint32_t));
    drawReadout(engine);
    vidPresent(engine->graphics.device);
}
