// Pixel access to the locked back buffer: every software drawing goes through here.
#pragma once

// The size of every frame the program draws, on every home: the back buffer's, the window's
// at scale 1, the melt's snapshot's.
inline constexpr int frameWidth = 640;
inline constexpr int frameHeight = 480;

#include <cstdint>

#include "platform/backbuffer.h"

struct GraphicsContext;

struct FrameSurface {
    GraphicsContext* graphics = nullptr;  // gives the back buffer and the drawable size
    LockedRect lockedRect;                // filled by the last lock
    std::uint32_t* pixels = nullptr;      // the locked words; null while nothing is locked

    // Locks the whole back buffer; a failed lock leaves pixels null.
    void lock();
    // Unlocks it; the pixel operations touch nothing until the next lock.
    int unlock();

    // Writes one pixel when 0 <= x < width - 1 and 0 <= y < height - 1: the last column and
    // row are never written. pitch is in bytes.
    void plotPixel(int x, int y, int pitch, std::uint32_t colour)
    {
        if (x < 0 || x >= writableWidth || y < 0 || y >= writableHeight) return;
        pixels[static_cast<std::intptr_t>(y) * (pitch / 4) + x] = colour;
    }

    // Reads one pixel; the caller keeps 0 <= x < width and 0 <= y < height. Without a lock
    // it reads nothing and gives 0.
    std::uint32_t readPixel(int x, int y) const
    {
        if (pixels == nullptr) return 0;
        return pixels[static_cast<std::intptr_t>(y) * (lockedRect.pitch / 4) + x];
    }

    // Draws a line pixel by pixel with the plotPixel test.
    void plotLine(int x0, int y0, int x1, int y1, std::uint32_t colour);

    // The writable area of the current lock: width - 1 and height - 1 of the drawable size,
    // or 0 while nothing is locked, so that plotPixel then writes nothing.
    int writableWidth = 0;
    int writableHeight = 0;
};
