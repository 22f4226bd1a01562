// Triangles: sorting, trivial rejection, the split into flat halves and their row stepping.
#include "surface/rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "surface/frame_surface.h"
#include "math/random.h"
#include "pipeline/render_list.h"
#include "surface/texel_walk.h"

// Room for one period of the texture walk: enough for 640 x 480 textures (1,920 words)
// and any other whose lcm(width, height) fits; larger periods are walked texel by texel.
constexpr int walkPeriodRoom = 4096;

// A float truncated toward zero, saturated to the 32-bit range (the caller rules out NaN).
static std::int32_t truncateToInt32(float value)
{
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// An edge position truncated toward zero. Edges run between corners whose columns lie
// within about 2^32 of zero (a split corner may lie just beyond the 32-bit range), and
// rounding over even 2^32 rows cannot carry them past 2^42: the conversion cannot overflow.
static std::int64_t truncateEdge(float value)
{
    assert(std::fabs(value) < 4398046511104.0f);  // 2^42
    return static_cast<std::int64_t>(value);
}

void Rasterizer::drawRenderList(Bitmap* texture, RenderList* list)
{
    this->texture = texture;
    assert(surface != nullptr);
    std::uint32_t period[walkPeriodRoom];
    TexelWalk walk(texture, *surface, period, walkPeriodRoom);
    for (const Polygon& polygon : list->polygons) {
        if (polygon.state == 0 || polygon.state == 4) continue;
        // Every drawn record takes its colour's three channels (each value mod 255) from the
        // shared sequence; no pixel shows the colour, as the spans write texels only.
        for (int channel = 0; channel < 3; ++channel) nextRandom();

        // A corner at depth 0 projects to infinity or NaN: NaN has no place on the screen.
        const Point4* corners = polygon.transformedVertices;
        bool unplaceable = false;
        for (int k = 0; k < 3; ++k) unplaceable |= std::isnan(corners[k].x) || std::isnan(corners[k].y);
        if (unplaceable) continue;
        drawTriangleOn(walk, truncateToInt32(corners[0].x), truncateToInt32(corners[0].y),
                       truncateToInt32(corners[1].x), truncateToInt32(corners[1].y),
                       truncateToInt32(corners[2].x), truncateToInt32(corners[2].y));
    }
    walk.finish();
}

void Rasterizer::drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t)
{
    assert(surface != nullptr);
    TexelWalk walk(texture, *surface);
    drawTriangleOn(walk, x1, y1, x2, y2, x3, y3);
    walk.finish();
}

void Rasterizer::fillFlatBottom(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t,
                                std::int64_t x3, std::int64_t y3, std::uint32_t)
{
    if (y3 <= y1) return;  // no rows between top and bottom
    assert(surface != nullptr);
    TexelWalk walk(texture, *surface);
    fillFlatBottomOn(walk, x1, y1, x2, x3, y3);
    walk.finish();
}

void Rasterizer::fillFlatTop(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t,
                             std::int64_t x3, std::int64_t y3, std::uint32_t)
{
    if (y3 <= y1) return;  // no rows between top and bottom
    assert(surface != nullptr);
    TexelWalk walk(texture, *surface);
    fillFlatTopOn(walk, x1, y1, x2, x3, y3);
    walk.finish();
}

// Corners are taken in 64 bits, so that no sum or difference of them overflows.
void Rasterizer::drawTriangleOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                std::int64_t y2, std::int64_t x3, std::int64_t y3)
{
    if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3)) return;

    // Sort by row; corners with equal rows keep their order.
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    if (y3 < y1) std::swap(x1, x3), std::swap(y1, y3);
    if (y3 < y2) std::swap(x2, x3), std::swap(y2, y3);

    if (y3 < minClipY || y1 > maxClipY) return;
    if (x1 < minClipX && x2 < minClipX && x3 < minClipX) return;
    if (x1 > maxClipX && x2 > maxClipX && x3 > maxClipX) return;

    if (y1 == y2) {
        fillFlatTopOn(walk, x1, y1, x2, x3, y3);
    } else if (y2 == y3) {
        fillFlatBottomOn(walk, x1, y1, x2, x3, y3);
    } else {
        // Where the long edge crosses row y2; the offset truncates toward x1.
        float offset = static_cast<float>(x3 - x1) * static_cast<float>(y2 - y1) / static_cast<float>(y3 - y1) + 0.5f;
        std::int64_t splitX = x1 + static_cast<std::int64_t>(offset);
        fillFlatBottomOn(walk, x1, y1, splitX, x2, y2);
        fillFlatTopOn(walk, x2, y2, splitX, x3, y3);
    }
}

void Rasterizer::fillFlatTopOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                               std::int64_t x3, std::int64_t y3)
{
    assert(y1 < y3);
    if (x2 < x1) std::swap(x1, x2);
    float inverse = 1.0f / static_cast<float>(y3 - y1);
    float dxLeft = static_cast<float>(x3 - x1) * inverse;
    float dxRight = static_cast<float>(x3 - x2) * inverse;
    float xLeft = static_cast<float>(x1);
    float xRight = static_cast<float>(x2);
    std::int64_t firstRow = y1;
    if (y1 < minClipY) {
        float skipped = static_cast<float>(minClipY - y1);
        xLeft = xLeft + dxLeft * skipped;
        xRight = xRight + dxRight * skipped;
        firstRow = minClipY;
    }
    fillRows(walk, firstRow, std::min<std::int64_t>(y3, maxClipY), xLeft, xRight, dxLeft, dxRight);
}

void Rasterizer::fillFlatBottomOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                  std::int64_t x3, std::int64_t y3)
{
    assert(y1 < y3);
    std::int64_t low = std::min(x2, x3);
    std::int64_t high = std::max(x2, x3);
    float inverse = 1.0f / static_cast<float>(y3 - y1);
    float dxLeft = static_cast<float>(low - x1) * inverse;
    float dxRight = static_cast<float>(high - x1) * inverse;
    float xLeft = static_cast<float>(x1);
    float xRight = xLeft;
    std::int64_t firstRow = y1;
    if (y1 < minClipY) {
        float skipped = static_cast<float>(minClipY - y1);
        xLeft = xLeft + dxLeft * skipped;
        xRight = xRight + dxRight * skipped;
        firstRow = minClipY;
    }
    fillRows(walk, firstRow, std::min<std::int64_t>(y3, maxClipY), xLeft, xRight, dxLeft, dxRight);
}

void Rasterizer::fillRows(TexelWalk& walk, std::int64_t firstRow, std::int64_t lastRow, float xLeft,
                          float xRight, float dxLeft, float dxRight)
{
    const std::int64_t minX = minClipX;
    const std::int64_t maxX = maxClipX;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        std::int64_t left = truncateEdge(xLeft);
        std::int64_t right = truncateEdge(xRight);
        xLeft += dxLeft;
        xRight += dxRight;
        if (left < minX) {
            left = minX;
            if (right < minX) continue;
        }
        if (right > maxX) {
            right = maxX;
            if (left > maxX) continue;
        }
        // The span takes one column beyond the truncated right edge.
        walk.span(left, right + 1, y);
    }
}
