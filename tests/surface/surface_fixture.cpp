// Memory surfaces and pictures for the drawing tests; the program's engine object.
#include "surface_fixture.h"

#include <algorithm>
#include <random>

// vortan_host refers to the program's one engine, which the entry file would define.
Engine theEngine;

MemorySurface::MemorySurface(int width, int height, int pitchWords)
    : width(width), height(height), pitchWords(pitchWords > 0 ? pitchWords : width)
{
    words.assign(static_cast<std::size_t>(this->pitchWords) * height, untouched);
    buffer.words = words.data();
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = this->pitchWords * 4;
    engine.width = width;
    engine.height = height;
    engine.graphics.backBuffer = &buffer;
    engine.graphics.width = width;
    engine.graphics.height = height;
    engine.frameSurface.graphics = &engine.graphics;
}

int MemorySurface::written() const
{
    return static_cast<int>(std::count_if(words.begin(), words.end(), [](std::uint32_t w) { return w != untouched; }));
}

void makePicture(Bitmap& picture, int width, int height)
{
    delete[] picture.pixels;
    picture.width = width;
    picture.height = height;
    picture.pixels = new RgbPixel[static_cast<std::size_t>(width) * height];
}

void makeRandomPicture(Bitmap& picture, int width, int height, std::uint32_t seed)
{
    makePicture(picture, width, height);
    std::mt19937 generator(seed);
    for (int i = 0; i < width * height; ++i) {
        std::uint32_t bits = generator();
        picture.pixels[i] = RgbPixel{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                     static_cast<std::uint8_t>(bits >> 16)};
    }
}

std::uint32_t texelColour(const Bitmap& picture, int col, int row)
{
    return surfaceColour(picture.pixels[row * picture.width + col]);
}
