// The picture's fit in an area, and its enlargement: each row widened once, then copied down.
#include "platform/picture_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

PictureFit fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    PictureFit fit;
    if (pictureWidth <= 0 || pictureHeight <= 0) return fit;
    fit.scale = std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
    fit.x = std::max(0, (areaWidth - pictureWidth * fit.scale) / 2);
    fit.y = std::max(0, (areaHeight - pictureHeight * fit.scale) / 2);
    return fit;
}

// Each of count words as scale copies side by side; the constant scales unroll and vectorise.
template <int scale>
static void widenRow(const std::uint32_t* source, int count, std::uint32_t* target)
{
    for (int x = 0; x < count; ++x) {
        for (int k = 0; k < scale; ++k) target[x * scale + k] = source[x];
    }
}

static void widenRowBy(int scale, const std::uint32_t* source, int count, std::uint32_t* target)
{
    switch (scale) {
    case 1: std::memcpy(target, source, static_cast<std::size_t>(count) * 4); return;
    case 2: widenRow<2>(source, count, target); return;
    case 3: widenRow<3>(source, count, target); return;
    case 4: widenRow<4>(source, count, target); return;
    default:
        for (int x = 0; x < count; ++x) std::fill_n(target + x * scale, scale, source[x]);
        return;
    }
}

void scalePicture(const std::uint32_t* picture, int width, int height, int pitch, std::uint32_t* area,
                  int areaWidth, int areaHeight, int areaPitch, const PictureFit& fit)
{
    const int scale = fit.scale;
    if (scale < 1 || fit.x < 0 || fit.y < 0) return;
    // Clipped once: whole blocks, then the part of a block at the right and the bottom edges.
    const int shownWidth = std::min(width * scale, areaWidth - fit.x);
    const int shownHeight = std::min(height * scale, areaHeight - fit.y);
    if (shownWidth <= 0 || shownHeight <= 0) return;
    const int wholeColumns = shownWidth / scale;
    const int edgeCopies = shownWidth % scale;
    const std::size_t rowBytes = static_cast<std::size_t>(shownWidth) * 4;
    const std::size_t areaPitchWords = static_cast<std::size_t>(areaPitch / 4);
    const std::size_t pitchWords = static_cast<std::size_t>(pitch / 4);
    std::uint32_t* target = area + static_cast<std::size_t>(fit.y) * areaPitchWords + static_cast<std::size_t>(fit.x);
    const std::uint32_t* source = picture;
    for (int y = 0; y < shownHeight; y += scale, source += pitchWords) {
        widenRowBy(scale, source, wholeColumns, target);
        if (edgeCopies > 0) std::fill_n(target + wholeColumns * scale, edgeCopies, source[wholeColumns]);
        const std::uint32_t* widened = target;
        target += areaPitchWords;
        for (int copy = 1; copy < scale && y + copy < shownHeight; ++copy, target += areaPitchWords) {
            std::memcpy(target, widened, rowBytes);
        }
    }
}
