// The texture cursor's walk along spans, with texture and surface at hand.
#pragma once

#include <algorithm>
#include <cstdint>

#include "surface/bitmap.h"
#include "surface/frame_surface.h"

// Takes the cursor (textureU, textureV) at its start and hands it back with finish(), so
// that it stays in registers from span to span. Each span advances the cursor by one texel
// per column, whether or not the surface keeps the column, and writes texels to the
// columns inside the surface's writable area (the plotPixel bounds).
//
// Once inside the texture both cursor coordinates go up by one per step, each wrapping at
// its own size, so the walk repeats after lcm(width, height) steps (1,920 for 640 x 480).
// Given room for one period, the walk reads that period's texels once, on its first
// drawn pixel, and from then on copies words out of it.
struct TexelWalk {
    const RgbPixel* texels;  // null when the texture cannot be walked: spans then do nothing
    std::int32_t width;
    std::int32_t height;
    std::uint32_t* pixels;
    std::intptr_t pitchWords;
    std::int64_t shownWidth;   // writable columns and rows of the locked surface
    std::int64_t shownHeight;
    std::int32_t u;            // the cursor
    std::int32_t v;
    std::uint32_t* period;     // room for one period of surface words, or null
    std::int64_t periodLength; // lcm(width, height) when period is used
    std::int64_t steps;        // steps taken since the start, modulo periodLength
    bool moved;                // whether any step was taken
    bool periodRead;           // whether period holds the texels yet

    // room may be null; it is used when it holds roomWords words and the period fits.
    TexelWalk(const Bitmap* texture, const FrameSurface& surface, std::uint32_t* room = nullptr,
              std::int64_t roomWords = 0);
    // Stores the cursor back into textureU and textureV.
    void finish();

    // Columns xStart to xEnd inclusive of row y; nothing when xStart > xEnd.
    void span(std::int64_t xStart, std::int64_t xEnd, std::int64_t y)
    {
        if (xStart > xEnd || texels == nullptr) return;
        std::int64_t shownBegin = xStart;
        std::int64_t shownEnd = xStart;
        if (y >= 0 && y < shownHeight) {
            shownBegin = std::max<std::int64_t>(xStart, 0);
            shownEnd = std::min<std::int64_t>(xEnd + 1, shownWidth);
            if (shownEnd < shownBegin) shownEnd = shownBegin = xStart;
        }
        if (shownBegin > xStart) skip(shownBegin - xStart);
        if (shownBegin < shownEnd) walk(pixels + y * pitchWords + shownBegin, shownEnd - shownBegin);
        if (xEnd + 1 > shownEnd) skip(xEnd + 1 - shownEnd);
    }

private:
    // Advances the cursor by count columns without drawing.
    void skip(std::int64_t count);
    // Writes count texels of the walk to target.
    void walk(std::uint32_t* target, std::int64_t count);
    // The same, texel by texel from the texture.
    void walkTexture(std::uint32_t* target, std::int64_t count);
    // Fills period with the texels of steps 1 to periodLength from the start.
    void readPeriod();
};
