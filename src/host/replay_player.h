// The replay player: lands on any frame of a played replay, exactly as playing straight through draws it.
#pragma once

#include <cstdint>

#include "host/keyframes.h"

struct Engine;
using FrameCallback = void (*)(void* context);

struct ReplayPlayer {
    Keyframes keyframes;
    std::int64_t furthest = 0;  // every frame up to it has been drawn once: checked and saved
    std::int64_t target = 0;    // the frame to land on at the loop's next pass; 0 for none
    bool targetByKey = false;   // the target came from a key: landing on the last frame pauses there
    int speedStep = 0;          // the speed is 2^speedStep: -3 (1/8) to 3 (8 times)
    int baseRate = 0;           // frames a second at 1x (--fps); 0: unpaced until the speed changes

    // Before frame presentedFrames + 1 is drawn: takes a keyframe where one is due.
    void beforeFrame(Engine* engine);
    // After a frame is drawn.
    void afterFrame(Engine* engine);
    // Draws the target frame and shows it: from the nearest keyframe at or before it (or from
    // where the run is, when that is nearer), the frames between drawn but not shown, those
    // never drawn before checked and saved as playing them would.
    void land(Engine* engine, FrameCallback frameCallback);
    // Asks to land on frame (clamped to 1 .. the replay's last) at the next pass.
    void seek(Engine* engine, std::int64_t frame, bool byKey);
    // Sets the speed (clamped) and the engine's pace from it.
    void setSpeed(Engine* engine, int step);
    // The number of frames of the replay (as --frames may shorten it).
    static std::int64_t lastFrame(const Engine* engine);

private:
    void restore(Engine* engine, const Keyframe& keyframe);
};
