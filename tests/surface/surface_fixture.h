// A frame surface over plain memory, and small pictures made in memory, for the drawing tests.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "host/engine.h"
#include "surface/bitmap.h"

// The colour the memory starts with, which no drawing test writes.
constexpr std::uint32_t untouched = 0x12345678u;

// An engine whose frame surface lies over a vector of words; row pitch may exceed the width.
struct MemorySurface {
    std::vector<std::uint32_t> words;
    BackBuffer buffer;
    Engine engine;
    int width = 0;
    int height = 0;
    int pitchWords = 0;

    MemorySurface(int width, int height, int pitchWords = 0);
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    void lock() { engine.frameSurface.lock(); }
    void unlock() { engine.frameSurface.unlock(); }
    int pitch() const { return pitchWords * 4; }
    std::uint32_t& at(int x, int y) { return words[static_cast<std::size_t>(y) * pitchWords + x]; }
    void fill(std::uint32_t colour) { words.assign(words.size(), colour); }
    // The number of words that differ from untouched.
    int written() const;
};

// Makes pixels for a picture of the given size; the bitmap owns and frees them.
void makePicture(Bitmap& picture, int width, int height);

// A picture of random bytes from a small test generator (not the program's sequence).
void makeRandomPicture(Bitmap& picture, int width, int height, std::uint32_t seed);

// The surface word of the picture's element (col, row).
std::uint32_t texelColour(const Bitmap& picture, int col, int row);
