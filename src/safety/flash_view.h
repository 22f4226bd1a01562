// A view with fewer flashes: each shown frame moves part of the way, in two stages, towards the drawn one.
#pragma once

#include <cstdint>
#include <vector>

// The share of the way each of the view's two stages moves in each sixtieth of a second. The
// share of a frame follows from it and the frames shown a second, so that the view is as
// smooth in time at any rate: 1 - (1 - share)^(60 / rate). Two stages, because what the demo
// draws at a higher rate puts its flicker nearer 3 to 4 a second, where one stage lets too much
// through (one stage of 0.08 passes at 60 frames a second, fails at 120 and 240 enlarged).
inline constexpr float flashViewShareOfASixtieth = 0.08f;

// The share of the way for one frame of a view shown framesPerSecond frames a second (at
// least 1).
float flashViewShareOfAFrame(int framesPerSecond);

// The view keeps its values in blocks of eight pixels (in packed order): the first stage's red,
// green and blue of the eight, then the second stage's, eight floats each.
inline constexpr int flashViewBlock = 8;
inline constexpr int flashViewBlockFloats = 6 * flashViewBlock;

// Per channel in linear light, first += share x (drawn - first), then shown += share x (first -
// shown): two stages of smoothing, from the first frame as drawn. A step from f to g is shown
// after k frames as g + (f - g)(1 - share)^k (1 + k share).
struct FlashView {
    // A view shown so many frames a second.
    explicit FlashView(int framesPerSecond = 60);

    // Replaces the drawn frame (0xAARRGGBB words, pitch in bytes) by the view of it, the next
    // shown frame; the alpha bytes become 0xFF. A frame of another size starts the view afresh.
    void show(std::uint32_t* words, int width, int height, int pitch);

    float share;  // of the way, each frame
    bool wide;    // eight pixels at a time where the processor can (AVX2) and rows are whole blocks

private:
    void showRow(std::uint32_t* row, int width, std::size_t first, float step);

    std::vector<float> shown;  // each pixel's linear red, green, blue in two stages, in blocks
    int width = 0;
    int height = 0;
};
