// The triangle rasterizer: fills render-list triangles with a diagonal walk through a texture.
#pragma once

#include <cstdint>

struct Bitmap;
struct Engine;  // named, never included: a circle (host/ includes surface/) that the record of the owner closes
struct FrameSurface;
class RenderList;
struct TexelWalk;

// The texture cursor: column and row of the texel that the last span pixel took. It is
// process-wide, starts at (0, 0), advances by one column and one row (each wrapping to 0)
// for every column of every span, drawn or not, and is never reset.
extern std::int32_t textureU;
extern std::int32_t textureV;

// Fills triangles into a frame surface (the engine's), clipped to [minClipX, maxClipX] x
// [minClipY, maxClipY], and draws lines clipped to [lineMinX, lineMaxX] x [lineMinY,
// lineMaxY]; all bounds inclusive. The owner sets engine, surface and both rectangles before use;
// the surface must be locked while anything is drawn.
class Rasterizer final {
public:
    // The engine that owns the surface: the scene sets it, the drawing never reads it (it
    // draws on surface alone). It stays as the record of whose surface this is, the
    // rasterizer's contract with its owner.
    Engine* engine = nullptr;
    FrameSurface* surface = nullptr;  // what the fills and lines draw on: the engine's frame surface
    std::int32_t maxClipX = 0;
    std::int32_t maxClipY = 0;
    std::int32_t minClipX = 0;
    std::int32_t minClipY = 0;
    std::int32_t lineMinX = 0;
    std::int32_t lineMaxX = 0;
    std::int32_t lineMinY = 0;
    std::int32_t lineMaxY = 0;
    Bitmap* texture = nullptr;  // set by drawRenderList; must be a loaded picture

    // Clips the line to the line rectangle and draws what is left with plotLine.
    virtual void drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour);

    // Draws every record of the list whose state is neither 0 (inactive) nor 4 (back face),
    // in list order, with texels of texture. Each such record first takes three values of
    // the shared random sequence for its colour; one with a NaN among its screen x and y is
    // then passed over, and the others are truncated toward zero, saturated to 32 bits.
    void drawRenderList(Bitmap* texture, RenderList* list);

    // Draws one triangle with its corners in any order; nothing when all three columns or
    // all three rows are equal, or when it lies wholly outside the clip rectangle.
    void drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour);

    // Fills a triangle whose apex (x1, y1) is on top and whose bottom edge runs along row y3
    // between x2 and x3; y2 is ignored. Nothing unless y1 < y3. Corners are 64-bit because the
    // split of a triangle may put one just beyond the 32-bit range.
    void fillFlatBottom(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::int64_t x3, std::int64_t y3, std::uint32_t colour);

    // Fills a triangle whose top edge runs along row y1 from x1 to x2 and whose apex
    // (x3, y3) is below; y2 is ignored. Nothing unless y1 < y3.
    void fillFlatTop(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     std::int64_t x3, std::int64_t y3, std::uint32_t colour);

    // Cuts the line to the line rectangle. Returns false when no part of it lies inside;
    // otherwise true, with any endpoint that was outside moved onto the rectangle's edge.
    bool clipLine(int& x0, int& y0, int& x1, int& y1);

private:
    // The same drawing operations, walking the texture cursor with walk.
    void drawTriangleOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::int64_t x3, std::int64_t y3);
    void fillFlatBottomOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3,
                          std::int64_t y3);
    void fillFlatTopOn(TexelWalk& walk, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t x3,
                       std::int64_t y3);
    // Steps both edges of a half triangle down rows firstRow to lastRow and fills each span.
    void fillRows(TexelWalk& walk, std::int64_t firstRow, std::int64_t lastRow, float xLeft, float xRight,
                  float dxLeft, float dxRight);
};
