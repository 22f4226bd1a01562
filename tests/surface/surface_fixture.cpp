// Pictures made in memory for the drawing tests.
#include "surface_fixture.h"

#include <algorithm>
#include <random>

void makePicture(Bitmap& picture, int width, int height)
{
    // Frees the old pixels first, so a picture can be remade at another size; the pointer must be
    // null or hold an earlier array.
    delete[] picture.pixels;
    picture.width = width;
    picture.height = height;
    // Widens to size_t before multiplying, so the element count is computed in that type.
    picture.pixels = new RgbPixel[static_cast<std::size_t>(width) * height];
}

void makeRandomPicture(Bitmap& picture, int width, int height, std::uint32_t seed)
{
    makePicture(picture, width, height);
    std::mt19937 generator(seed);
    for (int i = 0; i < width * height; ++i) {
        // Each pixel takes one generator value; its three low bytes fill the fields in order and
        // the top byte is dropped.
        std::uint32_t bits = generator();
        picture.pixels[i] = RgbPixel{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                     static_cast<std::uint8_t>(bits >> 16)};
    }
}

std::uint32_t texelColour(const Bitmap& picture, int col, int row)
{
    // Rows are stored one after another, so (3, 2) in a 64-wide picture reads element 2 * 64 + 3 =
    // 131.
    return surfaceColour(picture.pixels[row * picture.width + col]);
}
