// A frame surface over plain memory, for the drawing tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "surface/frame_surface.h"
#include "surface/graphics_context.h"

// The colour the memory starts with, which no drawing test writes.
constexpr std::uint32_t untouched = 0x12345678u;

// A back buffer of words in a vector and the frame surface on it; the row pitch may exceed
// the width.
struct MemorySurface {
    std::vector<std::uint32_t> words;
    BackBuffer buffer;
    GraphicsContext graphics;
    FrameSurface frame;
    int width = 0;
    int height = 0;
    int pitchWords = 0;

    MemorySurface(int width, int height, int pitchWords = 0);
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    void lock() { frame.lock(); }
    void unlock() { frame.unlock(); }
    int pitch() const { return pitchWords * 4; }
    std::uint32_t& at(int x, int y) { return words[static_cast<std::size_t>(y) * pitchWords + x]; }
    void fill(std::uint32_t colour) { words.assign(words.size(), colour); }
    // The number of words that differ from untouched.
    int written() const;
};
