// Lines: the incremental integer line, and its clipping to the rasterizer's line rectangle.
#include <algorithm>
#include <cstdlib>

#include "surface/frame_surface.h"
#include "surface/rasterizer.h"

// ceil(numerator / denominator) for a positive denominator.
static std::uint64_t divideUp(std::uint64_t numerator, std::uint64_t denominator)
{
    return numerator / denominator + (numerator % denominator != 0 ? 1 : 0);
}

// The steps k (0 to last) at which position + k * step lies in [0, end).
static bool stepsInside(std::int64_t position, std::int64_t step, std::int64_t last, std::int64_t end,
                        std::int64_t& first, std::int64_t& final)
{
    if (step > 0) {
        first = std::max<std::int64_t>(0, -position);
        final = std::min<std::int64_t>(last, end - 1 - position);
    } else {
        first = std::max<std::int64_t>(0, position - (end - 1));
        final = std::min<std::int64_t>(last, position);
    }
    return first <= final;
}

// The line from (x0, y0) to (x1, y1): along its major axis one pixel per step; the x-major
// walk moves to the next row once the error exceeds dx, the y-major walk moves to the next
// column as soon as the error is positive. Only the steps whose major coordinate lies in
// the writable area are walked; the state at the first of them is computed directly.
void FrameSurface::plotLine(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    if (pixels == nullptr) return;
    std::int64_t dy = std::int64_t{y1} - y0;
    std::int64_t stepY = 1;
    if (dy < 0) dy = -dy, stepY = -1;
    std::int64_t dx = std::int64_t{x1} - x0;
    std::int64_t stepX = 1;
    if (dx < 0) dx = -dx, stepX = -1;
    const std::intptr_t pitchWords = lockedRect.pitch / 4;
    std::int64_t first = 0;
    std::int64_t last = 0;

    if (dx > dy) {
        if (!stepsInside(x0, stepX, dx, writableWidth, first, last)) return;
        // After k steps the error is k dy - m dx with m rows stepped: it lies in (0, dx] once
        // something was added, so m = ceil(k dy / dx) - 1. k dy < 2^64 fits.
        std::uint64_t added = static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(dy);
        std::uint64_t rows = added == 0 ? 0 : divideUp(added, static_cast<std::uint64_t>(dx)) - 1;
        std::int64_t error = static_cast<std::int64_t>(added - rows * static_cast<std::uint64_t>(dx));
        std::int64_t x = x0 + first * stepX;
        std::int64_t y = y0 + static_cast<std::int64_t>(rows) * stepY;
        for (std::int64_t k = first; k <= last; ++k) {
            if (y >= 0 && y < writableHeight) pixels[y * pitchWords + x] = colour;
            error += dy;
            x += stepX;
            if (error > dx) error -= dx, y += stepY;
        }
    } else {
        if (!stepsInside(y0, stepY, dy, writableHeight, first, last)) return;
        // After k steps the error is k dx - m dy with m columns stepped, in (-dy, 0]:
        // m = ceil(k dx / dy). (dy is 0 only for a single point, where k is 0.)
        std::uint64_t added = static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(dx);
        std::uint64_t columns = added == 0 ? 0 : divideUp(added, static_cast<std::uint64_t>(dy));
        std::int64_t error = -static_cast<std::int64_t>(columns * static_cast<std::uint64_t>(dy) - added);
        std::int64_t x = x0 + static_cast<std::int64_t>(columns) * stepX;
        std::int64_t y = y0 + first * stepY;
        for (std::int64_t k = first; k <= last; ++k) {
            if (x >= 0 && x < writableWidth) pixels[y * pitchWords + x] = colour;
            error += dx;
            y += stepY;
            if (error > 0) error -= dy, x += stepX;
        }
    }
}

// The region code of a point: 8 above, 4 below, 1 left of, 2 right of the line rectangle.
static int regionCode(std::int64_t x, std::int64_t y, const Rasterizer& rasterizer)
{
    int code = 0;
    if (y < rasterizer.lineMinY) code |= 8;
    else if (y > rasterizer.lineMaxY) code |= 4;
    if (x < rasterizer.lineMinX) code |= 1;
    else if (x > rasterizer.lineMaxX) code |= 2;
    return code;
}

// Where the line from p to q meets the line "along = at", as the other coordinate rounded
// to the nearest integer; at lies between pAlong (excluded) and qAlong. The product of two
// 32-bit differences fits 64 unsigned bits, and so does it plus half the divisor.
static std::int64_t crossing(std::int64_t p, std::int64_t pAlong, std::int64_t q, std::int64_t qAlong,
                             std::int64_t at)
{
    std::int64_t across = q - p;
    std::int64_t run = qAlong - pAlong;
    std::int64_t part = at - pAlong;  // the same sign as run
    std::uint64_t product = static_cast<std::uint64_t>(std::llabs(across)) * static_cast<std::uint64_t>(std::llabs(part));
    std::uint64_t divisor = static_cast<std::uint64_t>(std::llabs(run));
    auto offset = static_cast<std::int64_t>((product + divisor / 2) / divisor);
    return across < 0 ? p - offset : p + offset;
}

// Moves the outside endpoint p of the line p-q onto the rectangle's edge: to the row of the
// edge it lies beyond, or to the column, or from a corner region to the row crossing unless
// that falls outside the columns, then to the column crossing. False when the line misses.
static bool moveInside(std::int64_t& px, std::int64_t& py, std::int64_t qx, std::int64_t qy, int code,
                       const Rasterizer& rasterizer)
{
    if (code & (8 | 4)) {
        std::int64_t row = (code & 8) ? rasterizer.lineMinY : rasterizer.lineMaxY;
        std::int64_t column = crossing(px, py, qx, qy, row);
        if (column >= rasterizer.lineMinX && column <= rasterizer.lineMaxX) {
            px = column;
            py = row;
            return true;
        }
        if (!(code & (1 | 2))) return false;
    }
    std::int64_t column = (code & 1) ? rasterizer.lineMinX : rasterizer.lineMaxX;
    std::int64_t row = crossing(py, px, qy, qx, column);
    if (row < rasterizer.lineMinY || row > rasterizer.lineMaxY) return false;
    px = column;
    py = row;
    return true;
}

bool Rasterizer::clipLine(int& x0, int& y0, int& x1, int& y1)
{
    // An empty rectangle holds no part of any line.
    if (lineMinX > lineMaxX || lineMinY > lineMaxY) return false;
    int code0 = regionCode(x0, y0, *this);
    int code1 = regionCode(x1, y1, *this);
    if ((code0 | code1) == 0) return true;
    // Both beyond the same edge: nothing of the line can be inside.
    if ((code0 & code1) != 0) return false;

    // Each crossing is taken on the line as given, whichever endpoint moves first.
    std::int64_t ax = x0, ay = y0, bx = x1, by = y1;
    if (code0 != 0 && !moveInside(ax, ay, x1, y1, code0, *this)) return false;
    if (code1 != 0 && !moveInside(bx, by, x0, y0, code1, *this)) return false;
    x0 = static_cast<int>(ax);
    y0 = static_cast<int>(ay);
    x1 = static_cast<int>(bx);
    y1 = static_cast<int>(by);
    return true;
}

void Rasterizer::drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    if (clipLine(x0, y0, x1, y1)) surface->plotLine(x0, y0, x1, y1, colour);
}
