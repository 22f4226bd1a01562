// The screen melt: a snapshot of the screen whose pixels drift up and to the right.
#pragma once

#include <cstdint>

#include "surface/frame_surface.h"

struct Engine;  // named, never included: a circle (host/ includes surface/) that the Engine* forms below close
struct FrameSurface;

// One captured pixel and where it is now.
struct MeltPixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t colour = 0;  // the surface word as read, alpha included
};

// The snapshot always covers 640 x 480 pixels, whatever the surface's size.
constexpr int meltColumns = frameWidth;
constexpr int meltRows = frameHeight;
constexpr int meltPixelCount = meltColumns * meltRows;

// Fills all meltPixelCount records from the locked frame surface, column by column: record
// x * 480 + y holds (x, y, the pixel at (x, y)). Pixels beyond a smaller surface read as 0.
void captureScreen(MeltPixel* records, Engine* engine);
void captureScreen(MeltPixel* records, const FrameSurface* surface);

// Moves every record, in array order, right by the next random value mod 3 and then up by
// the next one mod 3, and plots it on the locked surface where it is writable. Records that
// left the surface keep moving (and drawing random values) but are not drawn.
void meltScreen(MeltPixel* records, Engine* engine);
void meltScreen(MeltPixel* records, FrameSurface* surface);
