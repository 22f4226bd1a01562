// The picture's fit in an area, and its enlargement: each row widened once, then copied down.
#include "platform/picture_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Takes the smaller of the two whole ratios, but never less than 1. For a 320x200 picture in
// 1024x768: 1024/320 is 3 and 768/200 is 3, so the scale is 3, x is (1024-960)/2 = 32 and y is
// (768-600)/2 = 84. For a 300x150 area both ratios are 0, so the scale is 1, and x is max(0, -10),
// which is 0.
PictureFit fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    PictureFit fit;
    // An empty or negative picture keeps the default fit (scale 1 at 0,0) and avoids dividing by
    // zero.
    if (pictureWidth <= 0 || pictureHeight <= 0) return fit;
    fit.scale = std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
    fit.x = std::max(0, (areaWidth - pictureWidth * fit.scale) / 2);
    fit.y = std::max(0, (areaHeight - pictureHeight * fit.scale) / 2);
    return fit;
}

// A pixel of three bytes, copied whole.
struct ThreeBytes {
    // A struct holding only a byte array has size 3 and alignment 1, so it can step through packed
    // 24-bit rows and be copied as one value.
    std::uint8_t bytes[3];
};

// Each of count pixels as scale copies side by side; the constant scales unroll and vectorise.
template <typename Pixel, int scale>
static void widenRow(const Pixel* source, int count, Pixel* target)
{
    for (int x = 0; x < count; ++x) {
        for (int k = 0; k < scale; ++k) target[x * scale + k] = source[x];
    }
}

template <typename Pixel>
static void widenRowBy(int scale, const Pixel* source, int count, Pixel* target)
{
    // Scale 1 is a plain copy. Scales 2 to 4 use the unrolled template, and anything larger fills
    // one block of pixels at a time.
    switch (scale) {
    case 1: std::memcpy(target, source, static_cast<std::size_t>(count) * sizeof(Pixel)); return;
    case 2: widenRow<Pixel, 2>(source, count, target); return;
    case 3: widenRow<Pixel, 3>(source, count, target); return;
    case 4: widenRow<Pixel, 4>(source, count, target); return;
    default:
        for (int x = 0; x < count; ++x) std::fill_n(target + x * scale, scale, source[x]);
        return;
    }
}

template <typename Pixel>
static void scaleRows(const std::uint8_t* picture, int width, int height, int pitch, std::uint8_t* area, int areaWidth,
                      int areaHeight, int areaPitch, const PictureFit& fit)
{
    const int scale = fit.scale;
    // A fit that fitPicture would not produce writes nothing, so no offset can point before the
    // area.
    if (scale < 1 || fit.x < 0 || fit.y < 0) return;
    // Clipped once: whole blocks, then the part of a block at the right and the bottom edges.
    const int shownWidth = std::min(width * scale, areaWidth - fit.x);
    const int shownHeight = std::min(height * scale, areaHeight - fit.y);
    if (shownWidth <= 0 || shownHeight <= 0) return;
    // A row of 901 shown pixels at scale 3 gives 300 whole blocks and 1 edge copy of source pixel
    // 300. Edge copies exist only when shownWidth is below width*scale, so that pixel is in the
    // picture.
    const int wholeColumns = shownWidth / scale;
    const int edgeCopies = shownWidth % scale;
    const std::size_t rowBytes = static_cast<std::size_t>(shownWidth) * sizeof(Pixel);
    std::uint8_t* targetRow = area + static_cast<std::size_t>(fit.y) * static_cast<std::size_t>(areaPitch) +
                              static_cast<std::size_t>(fit.x) * sizeof(Pixel);
    const std::uint8_t* sourceRow = picture;
    // Each source row is widened once into the first row of its block, and the next scale-1 rows
    // are copied from it. Rows below shownHeight are skipped, which is how the bottom edge is
    // clipped.
    for (int y = 0; y < shownHeight; y += scale, sourceRow += pitch) {
        auto* target = reinterpret_cast<Pixel*>(targetRow);
        const auto* source = reinterpret_cast<const Pixel*>(sourceRow);
        widenRowBy(scale, source, wholeColumns, target);
        if (edgeCopies > 0) std::fill_n(target + wholeColumns * scale, edgeCopies, source[wholeColumns]);
        // The widened row is remembered before targetRow moves on, because the copies are taken
        // from it. Only rowBytes are copied, so pixels right of the picture stay untouched.
        const std::uint8_t* widened = targetRow;
        targetRow += areaPitch;
        for (int copy = 1; copy < scale && y + copy < shownHeight; ++copy, targetRow += areaPitch) {
            std::memcpy(targetRow, widened, rowBytes);
        }
    }
}

void scalePicture(const std::uint32_t* picture, int width, int height, int pitch, std::uint32_t* area,
                  int areaWidth, int areaHeight, int areaPitch, const PictureFit& fit)
{
    scaleRows<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(picture), width, height, pitch,
                             reinterpret_cast<std::uint8_t*>(area), areaWidth, areaHeight, areaPitch, fit);
}

void scalePixels(const void* picture, int bytesPerPixel, int width, int height, int pitch, void* area, int areaWidth,
                 int areaHeight, int areaPitch, const PictureFit& fit)
{
    const auto* from = static_cast<const std::uint8_t*>(picture);
    auto* to = static_cast<std::uint8_t*>(area);
    // Any other pixel size writes nothing.
    switch (bytesPerPixel) {
    case 1: scaleRows<std::uint8_t>(from, width, height, pitch, to, areaWidth, areaHeight, areaPitch, fit); return;
    case 2: scaleRows<std::uint16_t>(from, width, height, pitch, to, areaWidth, areaHeight, areaPitch, fit); return;
    case 3: scaleRows<ThreeBytes>(from, width, height, pitch, to, areaWidth, areaHeight, areaPitch, fit); return;
    case 4: scaleRows<std::uint32_t>(from, width, height, pitch, to, areaWidth, areaHeight, areaPitch, fit); return;
    default: return;
    }
}
