// The worst field: column sums of the marks, then each candidate band of rows swept across.
#include "safety/flash_fields.h"

#include <algorithm>

// Whether a field edge at screen position p (or its far edge) falls on a block edge, or the
// field is at its last position, where the count can turn.
static bool candidate(int position, int extent, int scale, int last)
{
    return position % scale == 0 || (position + extent) % scale == 0 || position == last;
}

static void buildColumnPrefix(const std::uint8_t* marks, int width, int height, FieldScratch* scratch)
{
    std::size_t columns = static_cast<std::size_t>(width);
    scratch->columnPrefix.assign(columns * static_cast<std::size_t>(height + 1), 0);
    std::int32_t* prefix = scratch->columnPrefix.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = marks + y * columns;
        const std::int32_t* above = prefix + y * columns;
        std::int32_t* below = prefix + (y + 1) * columns;
        for (std::size_t x = 0; x < columns; ++x) below[x] = above[x] + row[x];
    }
}

// Each picture column's marked screen pixels in screen rows top to bottom (bottom excluded).
static void bandColumns(const std::uint8_t* marks, int width, int height, int scale, int top, int bottom,
                        FieldScratch* scratch)
{
    std::size_t columns = static_cast<std::size_t>(width);
    const std::int32_t* prefix = scratch->columnPrefix.data();
    auto rowsAbove = [&](int screenRow, std::size_t x) -> std::int64_t {
        int row = screenRow / scale;
        int part = screenRow % scale;
        std::int64_t whole = static_cast<std::int64_t>(scale) * prefix[row * columns + x];
        return part == 0 || row >= height ? whole : whole + part * marks[row * columns + x];
    };
    std::int64_t* band = scratch->bandColumns.data();
    for (std::size_t x = 0; x < columns; ++x) band[x] = rowsAbove(bottom, x) - rowsAbove(top, x);
    std::int64_t* sums = scratch->bandPrefix.data();
    sums[0] = 0;
    for (std::size_t x = 0; x < columns; ++x) sums[x + 1] = sums[x] + band[x];
}

// The band's marked screen pixels left of screen column p.
static std::int64_t bandLeftOf(const FieldScratch& scratch, int width, int scale, int position)
{
    int column = position / scale;
    int part = position % scale;
    std::int64_t whole = scale * scratch.bandPrefix[static_cast<std::size_t>(column)];
    return part == 0 || column >= width ? whole : whole + part * scratch.bandColumns[static_cast<std::size_t>(column)];
}

std::int64_t largestFieldCount(const std::uint8_t* marks, int width, int height, int scale, FieldScratch* scratch)
{
    if (width <= 0 || height <= 0 || scale <= 0) return 0;
    buildColumnPrefix(marks, width, height, scratch);
    scratch->bandColumns.resize(static_cast<std::size_t>(width));
    scratch->bandPrefix.resize(static_cast<std::size_t>(width) + 1);
    int screenWidth = width * scale;
    int screenHeight = height * scale;
    int lastTop = std::max(0, screenHeight - fieldHeight);
    int lastLeft = std::max(0, screenWidth - fieldWidth);
    std::int64_t best = 0;
    for (int top = 0; top <= lastTop; ++top) {
        if (!candidate(top, fieldHeight, scale, lastTop)) continue;
        bandColumns(marks, width, height, scale, top, std::min(top + fieldHeight, screenHeight), scratch);
        if (scratch->bandPrefix.back() * scale <= best) continue;  // the whole band cannot beat it
        for (int left = 0; left <= lastLeft; ++left) {
            if (!candidate(left, fieldWidth, scale, lastLeft)) continue;
            std::int64_t count = bandLeftOf(*scratch, width, scale, std::min(left + fieldWidth, screenWidth)) -
                                 bandLeftOf(*scratch, width, scale, left);
            best = std::max(best, count);
        }
    }
    return best;
}
