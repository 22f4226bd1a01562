// Per-pixel swings of luminance, of the red measure and of red chromaticity, their changes' frames, each window judged.
#include "safety/flash_analyser.h"

#include <algorithm>

#include "safety/luminance.h"

// The thresholds that a change of each kind has to pass before it counts.
static constexpr float generalChange = 0.1f;    // at least this much relative luminance
static constexpr float generalDarkest = 0.8f;   // the darker state below this
static constexpr float redChange = 20.0f;       // more than this much of the red measure
static constexpr float chromaChange = 0.2f;     // more than this far apart in u'v'

// Red swings use strict comparison (more than the threshold); luminance swings count a change
// equal to the threshold.
static bool moved(float amount, float threshold, bool strict)
{
    return strict ? amount > threshold : amount >= threshold;
}

// A change from the swing's extreme to value, now the extreme of the other way.
static inline bool turn(FlashSwing* swing, float value, bool marked, bool fromMarked, std::int8_t way)
{
    // The change counts when either of its two states is marked: for luminance, darker than
    // generalDarkest; for red, saturated red.
    swing->way = way;
    swing->extreme = value;
    swing->extremeMarked = marked;
    swing->counted = marked || fromMarked;
    return swing->counted;
}

static inline bool swingStep(FlashSwing* swing, float value, bool marked, float threshold, bool strict)
{
    // Way 0 means no change yet: extreme holds the lowest value seen since the start and other the
    // highest. Luminance 0.5, then 0.55 (other = 0.55), then 0.62 gives 0.62 − 0.5 = 0.12 ≥ 0.1,
    // which turns the swing upward with 0.62 as its extreme.
    if (swing->way == 0) {
        if (moved(value - swing->extreme, threshold, strict)) return turn(swing, value, marked, swing->extremeMarked, 1);
        if (moved(swing->other - value, threshold, strict)) return turn(swing, value, marked, swing->otherMarked, -1);
        if (value < swing->extreme) {
            swing->extreme = value;
            swing->extremeMarked = marked;
        }
        if (value > swing->other) {
            swing->other = value;
            swing->otherMarked = marked;
        }
        return false;
    }
    // beyond is positive while the value moves further the same way, which moves the extreme
    // without starting a new change.
    float beyond = swing->way > 0 ? value - swing->extreme : swing->extreme - value;
    if (beyond > 0.0f) {
        // The change goes on; one that did not count does once it reaches a marked state.
        swing->extreme = value;
        swing->extremeMarked = marked;
        // A change is reported at most once: when it is first made, or later when it goes on into
        // a marked state.
        if (swing->counted || !marked) return false;
        swing->counted = true;
        return true;
    }
    // A reversal has to reach the threshold back from the extreme. Going up with extreme 0.62, the
    // value 0.55 is only 0.07 back and is ignored; 0.5 is 0.12 back and turns the swing downward.
    if (!moved(-beyond, threshold, strict)) return false;
    return turn(swing, value, marked, swing->extremeMarked, static_cast<std::int8_t>(-swing->way));
}

bool swingTo(FlashSwing* s, float value, bool marked, float threshold, bool strict)
{
    return swingStep(s, value, marked, threshold, strict);
}

static inline bool chromaStep(ChromaSwing* swing, float u, float v, bool marked)
{
    float du = u - swing->u;
    float dv = v - swing->v;
    // Squared distances are compared so that no root is needed; (0.2, 0.5) to (0.4, 0.4) gives
    // 0.04 + 0.01 = 0.05 > 0.04, which is a change. A NaN distance fails the comparison and counts
    // as no change.
    if (!(du * du + dv * dv > chromaChange * chromaChange)) return false;
    bool counted = marked || swing->marked;
    *swing = ChromaSwing{u, v, marked};
    return counted;
}

bool chromaTo(ChromaSwing* swing, float u, float v, bool marked) { return chromaStep(swing, u, v, marked); }

// Negative sizes become 0, and the rate and scale become at least 1, so that the one-second window
// and the field stay positive.
FlashAnalyser::FlashAnalyser(int width, int height, int framesPerSecond, int scale)
    : width(std::max(width, 0)), height(std::max(height, 0)), framesPerSecond(std::max(framesPerSecond, 1)),
      scale(std::max(scale, 1))
{
    std::size_t pixels = static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height);
    for (int kind = 0; kind < flashKindCount; ++kind) {
        times[kind].resize(pixels);
        marks[kind].resize(pixels);
    }
    // Only luminance and the red measure keep swings; red chromaticity keeps its own point in
    // chromas.
    swings[flashGeneral].resize(pixels);
    swings[flashRed].resize(pixels);
    chromas.resize(pixels);
}

// Notes a counted change on this frame.
static inline void noteChange(FlashTimes* times, std::uint32_t frame)
{
    // frame is a ring of 2 × (flashesAllowed + 1) changes; once it is full, next points at the
    // oldest one, which the new one overwrites.
    times->frame[times->next] = frame;
    times->next = static_cast<std::uint8_t>((times->next + 1) % (2 * (flashesAllowed + 1)));
    if (times->count < 2 * (flashesAllowed + 1)) ++times->count;
}

// Whether the pixel flashed more than allowed in the one-second window ending with this frame:
// the oldest of its last eight counted changes is within it.
static inline std::uint8_t tooMany(const FlashTimes& times, std::uint32_t frame, std::uint32_t second)
{
    // A flash is two changes, so a full ring whose oldest change lies less than a second back
    // means more than flashesAllowed flashes in the window. At 60 fps, an oldest change at frame
    // 100 seen from frame 150 gives 50 < 60, so the pixel is marked.
    return times.count == 2 * (flashesAllowed + 1) && frame - times.frame[times.next] < second ? 1 : 0;
}

// The first frame: every swing starts from it.
void FlashAnalyser::startSwings(const std::uint32_t* words, std::size_t pitchWords)
{
    const float* linear = linearOfByte().value;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = words + static_cast<std::size_t>(y) * pitchWords;
        std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Red comes from bits 16–23, green from bits 8–15 and blue from bits 0–7, each put
            // through the byte-to-linear table.
            float r = linear[(row[x] >> 16) & 0xFF], g = linear[(row[x] >> 8) & 0xFF], b = linear[row[x] & 0xFF];
            float luminance = luminanceOf(r, g, b);
            float value = redValueOf(r, g, b);
            bool dark = luminance < generalDarkest;
            bool saturated = saturatedRedOf(r, g, b);
            // Both ends start at the first value with no way and nothing counted, so only a later
            // frame can make a change.
            swings[flashGeneral][first + x] = FlashSwing{luminance, luminance, 0, dark, dark, false};
            swings[flashRed][first + x] = FlashSwing{value, value, 0, saturated, saturated, false};
            float u = 0.0f, v = 0.0f;
            chromaticityOf(r, g, b, &u, &v);
            chromas[first + x] = ChromaSwing{u, v, saturated};
        }
    }
}

void FlashAnalyser::addFrame(const std::uint32_t* words, int pitch)
{
    ++frames;
    // pitch is in bytes, so it is divided by 4 to step rows of 32-bit pixels.
    const std::size_t pitchWords = static_cast<std::size_t>(pitch / 4);
    // The first frame only seeds the swings; no change is noted and no window is judged for it.
    if (frames == 1) {
        startSwings(words, pitchWords);
        return;
    }
    // The first frame that is compared is frame 2, so a stored change time is never 0.
    const std::uint32_t frame = static_cast<std::uint32_t>(frames);
    const std::uint32_t second = static_cast<std::uint32_t>(framesPerSecond);
    const float* linear = linearOfByte().value;
    FlashSwing* general = swings[flashGeneral].data();
    FlashSwing* red = swings[flashRed].data();
    FlashTimes* generalTimes = times[flashGeneral].data();
    ChromaSwing* chroma = chromas.data();
    FlashTimes* redTimes = times[flashRed].data();
    FlashTimes* chromaTimes = times[flashRedChroma].data();
    std::uint8_t* generalMarks = marks[flashGeneral].data();
    std::uint8_t* redMarks = marks[flashRed].data();
    std::uint8_t* chromaMarks = marks[flashRedChroma].data();
    // Marked pixels are counted for each kind, so a window is judged only on frames where some
    // pixel is over the limit.
    std::size_t marked[flashKindCount] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = words + static_cast<std::size_t>(y) * pitchWords;
        std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::size_t at = first + static_cast<std::size_t>(x);
            float r = linear[(row[x] >> 16) & 0xFF], g = linear[(row[x] >> 8) & 0xFF], b = linear[row[x] & 0xFF];
            float luminance = luminanceOf(r, g, b);
            if (swingStep(&general[at], luminance, luminance < generalDarkest, generalChange, false)) {
                noteChange(&generalTimes[at], frame);
            }
            bool saturated = saturatedRedOf(r, g, b);
            if (swingStep(&red[at], redValueOf(r, g, b), saturated, redChange, true)) noteChange(&redTimes[at], frame);
            float u = 0.0f, v = 0.0f;
            chromaticityOf(r, g, b, &u, &v);
            if (chromaStep(&chroma[at], u, v, saturated)) noteChange(&chromaTimes[at], frame);
            // The marks are rewritten for every pixel on every frame, so they always describe the
            // one-second window ending at this frame.
            generalMarks[at] = tooMany(generalTimes[at], frame, second);
            redMarks[at] = tooMany(redTimes[at], frame, second);
            chromaMarks[at] = tooMany(chromaTimes[at], frame, second);
            marked[flashGeneral] += generalMarks[at];
            marked[flashRed] += redMarks[at];
            marked[flashRedChroma] += chromaMarks[at];
        }
    }
    for (int kind = 0; kind < flashKindCount; ++kind) {
        if (marked[kind] > 0) judgeWindow(static_cast<FlashKind>(kind));
    }
}

// The worst field of the pixels marked for the window ending now, and the figures it changes.
void FlashAnalyser::judgeWindow(FlashKind kind)
{
    std::int64_t covered = largestFieldCount(marks[kind].data(), width, height, scale, &scratch);
    // The share of the field that the marked pixels in the largest field found here cover.
    double share = static_cast<double>(covered) / static_cast<double>(fieldArea);
    FlashFigures& figure = figures[kind];
    // The strict comparison keeps the first window that reaches the worst share, together with its
    // last frame.
    if (share > figure.worstShare) {
        figure.worstShare = share;
        figure.worstLastFrame = frames;
    }
    // Multiplying instead of dividing fieldArea keeps integer rounding out of the test;
    // firstFailingFrame stays 0 until a window fails, and a real frame here is never 0.
    if (covered * fieldShareDivisor > fieldArea) {
        ++figure.failingWindows;
        if (figure.firstFailingFrame == 0) figure.firstFailingFrame = frames;
    }
}
