// Literal renditions of the drawing algorithms, pixel by pixel through plotPixel, to hold the
// fast versions against.
#pragma once

#include <cstdint>

#include "math/random.h"
#include "pipeline/render_list.h"
#include "surface/bitmap.h"
#include "surface/melt.h"

struct FrameSurface;

// Column by column, every pixel through plotPixel, channels converted through int64.
void literalCrossFade(const Bitmap& self, int x, int y, int columns, int rows, FrameSurface* surface,
                      const Bitmap& other, float alpha);

// Both branches of the incremental line, each pixel through plotPixel.
void literalPlotLine(FrameSurface* surface, int x0, int y0, int x1, int y1, std::uint32_t colour);

// Every record moved by two values of random (but stopped where a step could overflow) and
// plotted through plotPixel.
void literalMelt(MeltPixel* records, FrameSurface* surface, RandomSequence& random);

// The triangle fill step by step, with its own texture cursor and random sequence. Corners
// are 64-bit and edges saturate, so that huge coordinates can be compared too.
struct LiteralRasterizer {
    FrameSurface* surface = nullptr;
    std::int64_t minClipX = 0, minClipY = 0, maxClipX = 0, maxClipY = 0;
    const Bitmap* texture = nullptr;
    std::int32_t u = 0;
    std::int32_t v = 0;
    RandomSequence random;

    LiteralRasterizer(FrameSurface* surface, std::int64_t minClipX, std::int64_t minClipY, std::int64_t maxClipX,
                      std::int64_t maxClipY, const Bitmap* texture = nullptr)
        : surface(surface), minClipX(minClipX), minClipY(minClipY), maxClipX(maxClipX), maxClipY(maxClipY),
          texture(texture)
    {
    }

    void drawRenderList(const Bitmap* picture, const RenderList& list);
    void drawTriangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t x3,
                      std::int64_t y3);

private:
    void fillFlatTop(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3, std::int64_t y3);
    void fillFlatBottom(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3, std::int64_t y3);
    void fillRows(std::int64_t y1, std::int64_t y3, float xLeft, float xRight, float dxLeft, float dxRight);
    void drawSpan(std::int64_t xStart, std::int64_t xEnd, std::int64_t y);
};
