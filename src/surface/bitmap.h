// 24-bit pictures held in memory, read from BMP files, and their cross-fade onto the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Engine;  // named, never included: a circle (host/ includes surface/) that drawCrossFade's Engine* form closes
struct FrameSurface;

// One picture element: red, green and blue bytes, in that order, with no padding.
struct RgbPixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};
static_assert(sizeof(RgbPixel) == 3, "rows of RgbPixel are read and blended as plain bytes");

// The opaque 0xAARRGGBB surface word of a picture element.
inline std::uint32_t surfaceColour(RgbPixel pixel)
{
    return 0xFF000000u | std::uint32_t{pixel.red} << 16 | std::uint32_t{pixel.green} << 8 | pixel.blue;
}

// A picture of width x height elements, top row first, each row exactly width elements long:
// the element of column col and row row is pixels[row * width + col]. The picture owns its
// elements; pixels is null while nothing is loaded.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    RgbPixel* pixels = nullptr;

    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // The largest width and height that a picture may have.
    static constexpr std::int32_t maxSide = 16384;

    // Replaces the contents with the 24-bit BMP file at path. The old elements are released
    // first, whatever the outcome. Returns false, with pixels null, for a path that cannot be
    // opened or is not a regular file (a FIFO or a device is refused without reading it), a
    // file that is not a BMP, is not 24 bits per pixel, has an information header under 40
    // bytes, a width or height of zero or less or over maxSide, a pixel data offset (bytes
    // 10 to 13) inside the headers or past the end of the file, or does not hold all of its
    // pixel data, and for a picture whose elements cannot be allocated. The pixel data is
    // read from that offset, bottom row first, blue-green-red, each row followed by width
    // mod 4 padding bytes (which the last row may lack). The width and height are taken once
    // the signature has been checked, so a file refused after that leaves its own.
    bool load(std::string path);
    // The same for the bytes of a BMP file held in memory: size bytes from data.
    bool read(const unsigned char* data, std::size_t size);

    // Blends this picture with other over columns x rows elements and plots the result with
    // its top-left corner at (x, y) on the engine's frame surface, which must be locked. Per
    // channel: v = b * (1 - alpha) + a * alpha in float, with a from this picture and b from
    // other; v above 255 becomes 255; the byte is the low 8 bits of v truncated to a 64-bit
    // integer, so negative values wrap. The area is clipped to both pictures and to the
    // writable area of the surface.
    void drawCrossFade(int x, int y, int columns, int rows, Engine* engine, Bitmap* other, float alpha);
    // The same on any locked frame surface (the engine's form draws on the engine's one).
    void drawCrossFade(int x, int y, int columns, int rows, FrameSurface* surface, Bitmap* other, float alpha);
};
