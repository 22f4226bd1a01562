// Small pictures made in memory for the drawing tests, and the memory surfaces they draw on.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "memory_surface.h"
#include "surface/bitmap.h"

// Makes pixels for a picture of the given size; the bitmap owns and frees them.
void makePicture(Bitmap& picture, int width, int height);

// A picture of random bytes from a small test generator (not the program's sequence).
void makeRandomPicture(Bitmap& picture, int width, int height, std::uint32_t seed);

// The surface word of the picture's element (col, row).
std::uint32_t texelColour(const Bitmap& picture, int col, int row);
