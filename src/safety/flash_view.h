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

// A band of rows where a layer was drawn that the view shows as drawn (the status line's
// words): the band's words just before the layer was drawn and just after, width words a row.
// A pixel that the layer changed, and that nothing changed after it, is the layer's; the view's
// stages follow the word under it, so that no trace of it stays once it moves.
struct KeptLayer {
    const std::uint32_t* under = nullptr;
    const std::uint32_t* drawn = nullptr;
    int top = 0;
    int rows = 0;  // none: 0
};

// How often a second at most the view takes the kept layer afresh; in between it shows the
// layer as it was last taken. A layer that changes every frame (a status line's counters) shown
// every frame flashes where it is large on the screen: its pixels turn between the words and
// what is under them at the frame rate. Taken four times a second, a pixel turns at most five
// times in a second, two flashes, whatever the scale.
inline constexpr int flashViewKeptLayerTakes = 4;

// Per channel in linear light, first += share x (drawn - first), then shown += share x (first -
// shown): two stages of smoothing, from the first frame as drawn. A step from f to g is shown
// after k frames as g + (f - g)(1 - share)^k (1 + k share).
struct FlashView {
    // A view shown so many frames a second.
    explicit FlashView(int framesPerSecond = 60);

    // Replaces the drawn frame (0xAARRGGBB words, pitch in bytes) by the view of it, the next
    // shown frame; the alpha bytes become 0xFF. The kept layer, as last taken, is shown over it
    // exactly as drawn. A frame of another size starts the view afresh.
    void show(std::uint32_t* words, int width, int height, int pitch, const KeptLayer& kept = KeptLayer{});

    float share;       // of the way, each frame
    bool wide;         // eight pixels at a time where the processor can (AVX2) and rows are whole blocks
    int keptInterval;  // frames from one take of the kept layer to the next

private:
    struct KeptPixel {
        std::size_t at;  // in packed order
        std::uint32_t word;
    };

    void showRow(std::uint32_t* row, int width, std::size_t first, float step);
    void takeKeptRow(std::uint32_t* row, std::size_t first, const std::uint32_t* under, const std::uint32_t* drawn,
                     bool take);

    std::vector<KeptPixel> keptPixels;  // the kept layer as last taken
    int framesSinceTaken = 0;

    std::vector<float> shown;  // each pixel's linear red, green, blue in two stages, in blocks
    int width = 0;
    int height = 0;
};
