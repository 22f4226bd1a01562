// Literal drawing algorithms: plain loops in the order the algorithms state them.
#include "literal_reference.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "surface/frame_surface.h"

// Coordinates outside the int32 range are dropped rather than narrowed, since narrowing would
// change their value.
static void plot(FrameSurface* surface, std::int64_t x, std::int64_t y, std::uint32_t colour)
{
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    surface->plotPixel(static_cast<int>(x), static_cast<int>(y), surface->lockedRect.pitch, colour);
}

// Mixes b toward a: a = 200, b = 100, alpha 0.25 gives 75 + 50 = 125. Results above 255 are
// capped, but a negative one keeps its low byte through int64, so -1.5 becomes 255.
static std::uint8_t channel(std::uint8_t a, std::uint8_t b, float alpha)
{
    float v = b * (1 - alpha) + a * alpha;
    if (v > 255) v = 255;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(v) & 0xFF);
}

void literalCrossFade(const Bitmap& self, int x, int y, int columns, int rows, FrameSurface* surface,
                      const Bitmap& other, float alpha)
{
    for (int col = 0; col < columns; ++col) {
        for (int row = 0; row < rows; ++row) {
            RgbPixel a = self.pixels[row * self.width + col];
            RgbPixel b = other.pixels[row * other.width + col];
            // Opaque top byte, then red, green and blue in the lower three bytes.
            std::uint32_t colour = 0xFF000000u | std::uint32_t{channel(a.red, b.red, alpha)} << 16 |
                                   std::uint32_t{channel(a.green, b.green, alpha)} << 8 |
                                   channel(a.blue, b.blue, alpha);
            plot(surface, std::int64_t{x} + col, std::int64_t{y} + row, colour);
        }
    }
}

void literalPlotLine(FrameSurface* surface, int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    // Differences are taken in int64, where the gap between two extreme ints cannot overflow.
    std::int64_t dy = std::int64_t{y1} - y0, stepY = 1;
    if (dy < 0) dy = -dy, stepY = -1;
    std::int64_t dx = std::int64_t{x1} - x0, stepX = 1;
    if (dx < 0) dx = -dx, stepX = -1;
    std::int64_t error = 0, x = x0, y = y0;
    // A line wider than tall advances x on each of its dx + 1 pixels; equal lengths, a single
    // point included, take the other branch and advance y on each pixel.
    if (dx > dy) {
        for (std::int64_t i = 0; i <= dx; ++i) {
            plot(surface, x, y, colour);
            error += dy;
            x += stepX;
            if (error > dx) error -= dx, y += stepY;
        }
    } else {
        for (std::int64_t i = 0; i <= dy; ++i) {
            plot(surface, x, y, colour);
            error += dx;
            y += stepY;
            if (error > 0) error -= dy, x += stepX;
        }
    }
}

void literalMelt(MeltPixel* records, FrameSurface* surface, RandomSequence& random)
{
    for (int i = 0; i < meltPixelCount; ++i) {
        // Each record takes two values, the column step first, even when it is off the surface or
        // stopped, so each call moves the sequence by 2 * meltPixelCount.
        std::int32_t right = random.next() % 3;
        std::int32_t up = random.next() % 3;
        // Where a step could overflow, a record stops.
        if (records[i].x <= INT32_MAX - 2) records[i].x += right;
        if (records[i].y >= INT32_MIN + 2) records[i].y -= up;
        plot(surface, records[i].x, records[i].y, records[i].colour);
    }
}

// Casting a float beyond the int32 range is undefined, so values at or past ±2^31 saturate; NaN
// passes both tests, which is why drawRenderList drops NaN corners first.
static std::int32_t saturate32(float value)
{
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The ±2^62 bounds keep the conversion to int64 defined even for infinite edge positions.
static std::int64_t truncateEdge(float value)
{
    return static_cast<std::int64_t>(std::clamp(value, -4611686018427387904.0f, 4611686018427387904.0f));
}

void LiteralRasterizer::drawRenderList(const Bitmap* picture, const RenderList& list)
{
    texture = picture;
    for (const Polygon& polygon : list.polygons) {
        // Polygons in these states take no random values; every other polygon takes three, even
        // one that is then dropped for a NaN corner.
        if (polygon.state == 0 || polygon.state == 4) continue;
        for (int i = 0; i < 3; ++i) random.next();  // the colour, which no pixel shows
        const Point4* c = polygon.transformedVertices;
        bool placeable = true;
        for (int k = 0; k < 3; ++k) placeable = placeable && !std::isnan(c[k].x) && !std::isnan(c[k].y);
        if (!placeable) continue;
        drawTriangle(saturate32(c[0].x), saturate32(c[0].y), saturate32(c[1].x), saturate32(c[1].y),
                     saturate32(c[2].x), saturate32(c[2].y));
    }
}

void LiteralRasterizer::drawTriangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                                     std::int64_t x3, std::int64_t y3)
{
    if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3)) return;
    // Three compare-and-swaps sort the corners by y: (5, 1, 3) becomes (1, 5, 3), then (1, 3, 5).
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    if (y3 < y1) std::swap(x1, x3), std::swap(y1, y3);
    if (y3 < y2) std::swap(x2, x3), std::swap(y2, y3);
    if (y3 < minClipY || y1 > maxClipY) return;
    if (x1 < minClipX && x2 < minClipX && x3 < minClipX) return;
    if (x1 > maxClipX && x2 > maxClipX && x3 > maxClipX) return;
    if (y1 == y2) {
        fillFlatTop(x1, y1, x2, x3, y3);
    } else if (y2 == y3) {
        fillFlatBottom(x1, y1, x2, x3, y3);
    } else {
        // The split is rounded by adding 0.5 and truncating toward zero: corners (10, 0), (0, 5),
        // (0, 10) give -50 / 10 + 0.5 = -4.5, so splitX = 6. Both halves include row y2, so that
        // row is walked twice.
        float product = static_cast<float>(x3 - x1) * static_cast<float>(y2 - y1);
        float quotient = product / static_cast<float>(y3 - y1);
        std::int64_t splitX = x1 + static_cast<std::int64_t>(quotient + 0.5f);
        fillFlatBottom(x1, y1, splitX, x2, y2);
        fillFlatTop(x2, y2, splitX, x3, y3);
    }
}

void LiteralRasterizer::fillFlatTop(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3,
                                    std::int64_t y3)
{
    // Slopes run from each top corner to the apex: (0, 0), (10, 0), (5, 10) gives 0.5 and -0.5 per
    // row. When called from drawTriangle, y3 always exceeds y1.
    if (x2 < x1) std::swap(x1, x2);
    float inverse = 1.0f / static_cast<float>(y3 - y1);
    fillRows(y1, y3, static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(x3 - x1) * inverse,
             static_cast<float>(x3 - x2) * inverse);
}

void LiteralRasterizer::fillFlatBottom(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3,
                                       std::int64_t y3)
{
    std::int64_t low = std::min(x2, x3), high = std::max(x2, x3);
    float inverse = 1.0f / static_cast<float>(y3 - y1);
    fillRows(y1, y3, static_cast<float>(x1), static_cast<float>(x1), static_cast<float>(low - x1) * inverse,
             static_cast<float>(high - x1) * inverse);
}

void LiteralRasterizer::fillRows(std::int64_t y1, std::int64_t y3, float xLeft, float xRight, float dxLeft,
                                 float dxRight)
{
    // Skipped rows are added in one multiplication, not step by step: apex 100 at row -50 with
    // slopes -1 and 1 starts row 0 at 50 and 150.
    std::int64_t first = y1;
    if (y1 < minClipY) {
        xLeft = xLeft + dxLeft * static_cast<float>(minClipY - y1);
        xRight = xRight + dxRight * static_cast<float>(minClipY - y1);
        first = minClipY;
    }
    std::int64_t last = std::min(y3, maxClipY);
    for (std::int64_t y = first; y <= last; ++y) {
        std::int64_t left = truncateEdge(xLeft), right = truncateEdge(xRight);
        xLeft += dxLeft;
        xRight += dxRight;
        // A row lying wholly left or right of the clip is skipped without moving the cursor.
        if (left < minClipX) {
            left = minClipX;
            if (right < minClipX) continue;
        }
        if (right > maxClipX) {
            right = maxClipX;
            if (left > maxClipX) continue;
        }
        // Spans end one column past the right edge, whether or not that edge was clamped.
        drawSpan(left, right + 1, y);
    }
}

void LiteralRasterizer::drawSpan(std::int64_t xStart, std::int64_t xEnd, std::int64_t y)
{
    // The cursor steps before each pixel, so a cursor at (0, 0) shows texel (1, 1) first. u and v
    // move together, each wrapping to 0 past its last index, and they advance for every column
    // whether or not plot draws.
    for (std::int64_t x = xStart; x <= xEnd; ++x) {
        u += 1;
        if (u > texture->width - 1) u = 0;
        v += 1;
        if (v > texture->height - 1) v = 0;
        plot(surface, x, y, surfaceColour(texture->pixels[v * texture->width + u]));
    }
}
