// The replay player: lands on any frame of a played replay, exactly as playing straight through draws it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

    // The player's keys, while a replay plays and nothing is recorded: true when code is one
    // (period, comma, the arrows, Home, End, digits, brackets, Backspace, equals); shift is
    // whether a Shift key is held. Each shows the readout for two seconds.
    bool key(Engine* engine, int code, bool shift);
    // P or Pause turned the pause on or off: the readout shows or goes.
    void pauseChanged(Engine* engine);

    // The readout line over the shown picture: "frame N of M  m:ss.cc  1x  paused".
    std::string readout(const Engine* engine) const;
    // Whether the readout is shown now: for two seconds after a player key, and while paused.
    bool readoutShown(const Engine* engine) const;
    // Draws the readout over the picture about to be shown (the drawn frame is saved and
    // checked by then), keeping the picture without it to show again.
    void drawReadout(Engine* engine);
    // Shows the last picture again, with the readout or without it (a paused loop draws nothing).
    void showAgain(Engine* engine);

    std::chrono::steady_clock::time_point readoutUntil;  // the readout shows until then
    std::vector<std::uint32_t> shownPicture;             // the last picture shown, without the readout
    bool readoutOnScreen = false;                        // the last present had the readout

private:
    void restore(Engine* engine, const Keyframe& keyframe);
};
