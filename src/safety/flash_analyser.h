// Counts each pixel's flashes over every second of a sequence of frames and finds the worst field.
#pragma once

#include <cstdint>
#include <vector>

#include "safety/flash_fields.h"

// The rules, counted apart: the general one and two forms of the red one.
enum FlashKind : int {
    flashGeneral,    // opposing changes of relative luminance of at least 0.1, the darker below 0.8
    flashRed,        // opposing changes of the red measure of more than 20, one end a saturated red
    flashRedChroma,  // changes of more than 0.2 in CIE 1976 u'v' chromaticity, one end a saturated red
    flashKindCount,
};

// What a sequence showed under one rule.
struct FlashFigures {
    double worstShare = 0.0;          // the largest share (0 to 1) of a field flashing too often
    std::int64_t worstLastFrame = 0;  // the last frame (from 1) of the window where it was; 0: none
    std::int64_t failingWindows = 0;  // one-second windows (one ending at each frame) over the limit
    std::int64_t firstFailingFrame = 0;  // the last frame of the first of them; 0: none
};

// A pixel flashes too often in a second with more than three flashes, a flash being a pair of
// opposing changes; a second fails when such pixels cover more than a quarter of a field.
inline constexpr int flashesAllowed = 3;
inline constexpr int fieldShareDivisor = 4;  // a quarter

// One pixel's swing under one rule: the extreme since its last change, and that change's way.
struct FlashSwing {
    float extreme = 0.0f;     // rising: the highest since; falling: the lowest; none yet: the lowest
    float other = 0.0f;       // before the first change: the highest so far
    std::int8_t way = 0;      // +1 rising, -1 falling, 0 no change yet
    bool extremeMarked = false;  // the extreme's state qualifies a change (dark enough, or red)
    bool otherMarked = false;
    bool counted = false;     // the last change counted (it may still, while it goes on)
};

// One pixel's chromaticity where its last change ended (or where it started), and whether it
// was a saturated red there. A change is a move of more than 0.2 away from it, in any
// direction; two make a flash.
struct ChromaSwing {
    float u = 0.0f;
    float v = 0.0f;
    bool marked = false;
};

// The changes a pixel has made under one rule: the frames of its last eight that counted.
struct FlashTimes {
    std::uint32_t frame[2 * (flashesAllowed + 1)];
    std::uint8_t next = 0;   // where the next is written: the oldest of the eight
    std::uint8_t count = 0;  // up to eight
};

struct FlashAnalyser {
    // Frames of width x height pictures shown framesPerSecond a second, each picture pixel an
    // N x N block of screen pixels (scale N).
    FlashAnalyser(int width, int height, int framesPerSecond, int scale);

    // The next frame: 0xAARRGGBB words, pitch in bytes from one row to the next.
    void addFrame(const std::uint32_t* words, int pitch);

    int width;
    int height;
    int framesPerSecond;
    int scale;
    std::int64_t frames = 0;
    FlashFigures figures[flashKindCount];

    // True while no window has failed under any rule.
    bool passed() const
    {
        for (const FlashFigures& figure : figures) {
            if (figure.failingWindows > 0) return false;
        }
        return true;
    }

private:
    void startSwings(const std::uint32_t* words, std::size_t pitchWords);
    void judgeWindow(FlashKind kind);

    std::vector<FlashSwing> swings[flashRed + 1];
    std::vector<ChromaSwing> chromas;
    std::vector<FlashTimes> times[flashKindCount];
    std::vector<std::uint8_t> marks[flashKindCount];  // pixels flashing too often in the window ending now
    FieldScratch scratch;
};

// One pixel's next value under a rule: true when a change counts (the swing's way turned by at
// least threshold, or by more than it where strict, and one end of the change is marked, or a
// change that had not counted went on to a marked state). Changes that do not count still turn
// the swing.
bool swingTo(FlashSwing* swing, float value, bool marked, float threshold, bool strict);

// The next chromaticity (u', v') of a pixel: true when it moved more than 0.2 from where the
// last change ended and one end is marked (a saturated red); any such move is a change.
bool chromaTo(ChromaSwing* swing, float u, float v, bool marked);
