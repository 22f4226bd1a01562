// The triangle fill: which pixels each triangle covers and which texels the cursor gives them.
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/rasterizer.h"
#include "surface_fixture.h"

// First and last column written in each row, read back from the surface.
using Coverage = std::map<int, std::pair<int, int>>;

class TriangleFill : public ::testing::Test {
protected:
    MemorySurface surface{640, 480};
    Bitmap texture;
    Rasterizer rasterizer;

    void SetUp() override
    {
        surface.lock();
        makeRandomPicture(texture, 1000, 1000, 7);  // large enough that the cursor never wraps here
        rasterizer.surface = &surface.frame;
        rasterizer.texture = &texture;
        rasterizer.minClipX = 0;
        rasterizer.minClipY = 0;
        rasterizer.maxClipX = 639;
        rasterizer.maxClipY = 479;
        // The fast cursor lives in the shared textureU and textureV rather than in the Rasterizer,
        // so each test starts it at (0, 0).
        textureU = 0;
        textureV = 0;
    }

    // Compares each pixel with untouched, so it relies on undrawn pixels holding that value; a gap
    // in a row fails, since each row must form one span.
    Coverage coverage()
    {
        Coverage rows;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                if (surface.at(x, y) == untouched) continue;
                auto [it, fresh] = rows.try_emplace(y, x, x);
                EXPECT_TRUE(fresh || it->second.second == x - 1) << "gap in row " << y;
                it->second.second = x;
            }
        }
        return rows;
    }
};

TEST_F(TriangleFill, DegenerateTrianglesDrawNothingAndLeaveTheCursor)
{
    // A vertical line, a horizontal line, a point and a vertical line left of the surface. Each
    // returns before the cursor moves, so the nonzero start remains.
    const int corners[][6] = {{5, 0, 5, 7, 5, 20}, {0, 9, 8, 9, 30, 9}, {3, 3, 3, 3, 3, 3}, {-5, 1, -5, 400, -5, 2}};
    textureU = 5;
    textureV = 7;
    for (const auto& c : corners) rasterizer.drawTriangle(c[0], c[1], c[2], c[3], c[4], c[5], 0);
    EXPECT_EQ(surface.written(), 0);
    EXPECT_EQ(textureU, 5);
    EXPECT_EQ(textureV, 7);
}

TEST_F(TriangleFill, FlatTopCoversOneColumnBeyondItsRightEdgeInAnyCornerOrder)
{
    // All six orders sort to the same flat top with slopes 0.5 and -0.5. Row 0 runs 0 .. 10, row 1
    // truncates 0.5 and 9.5 to 0 .. 9, row 2 is 1 .. 9 and row 10 is 5 .. 5, each plus one column.
    const int orders[][6] = {{0, 0, 10, 0, 5, 10}, {10, 0, 0, 0, 5, 10}, {5, 10, 10, 0, 0, 0},
                             {5, 10, 0, 0, 10, 0}, {0, 0, 5, 10, 10, 0}, {10, 0, 5, 10, 0, 0}};
    for (const auto& c : orders) {
        surface.fill(untouched);
        rasterizer.drawTriangle(c[0], c[1], c[2], c[3], c[4], c[5], 0);
        Coverage rows = coverage();
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[0], std::make_pair(0, 11));
        EXPECT_EQ(rows[1], std::make_pair(0, 10));
        EXPECT_EQ(rows[2], std::make_pair(1, 10));
        EXPECT_EQ(rows[10], std::make_pair(5, 6));
    }
}

TEST_F(TriangleFill, FirstPixelAfterStartShowsTexelOneOne)
{
    // The cursor steps before each pixel, and row 0 has 12 pixels, columns 0 .. 11.
    rasterizer.drawTriangle(0, 0, 10, 0, 5, 10, 0);
    EXPECT_EQ(surface.at(0, 0), texelColour(texture, 1, 1));
    EXPECT_EQ(surface.at(11, 0), texelColour(texture, 12, 12));
    EXPECT_EQ(surface.at(0, 1), texelColour(texture, 13, 13));  // the next span goes on
}

TEST_F(TriangleFill, SplitRowIsFilledByBothHalves)
{
    // The long edge crosses row 5 at 10 + trunc(-10 * 5 / 10 + 0.5) = 6, not 5.
    rasterizer.drawTriangle(10, 0, 0, 5, 0, 10, 0);
    // Row 5 reaches column 7 through the top half, whose edges start exactly at 0 and at splitX 6,
    // with the usual extra column.
    Coverage rows = coverage();
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[5], std::make_pair(0, 7));
    // Row 5 is walked twice, so the cursor went further than the pixels drawn.
    LiteralRasterizer literal{&surface.frame, 0, 0, 639, 479, &texture};
    // The literal cursor defaults to 0, as SetUp left the fast one.
    literal.drawTriangle(10, 0, 0, 5, 0, 10);
    EXPECT_EQ(textureU, literal.u);
    EXPECT_GT(textureU, surface.written());
}

TEST_F(TriangleFill, SpansAreClippedButTheCursorWalksEveryColumn)
{
    // Only row 100 is inside: its span runs from -10 to 700, clamped to 0 .. 639, and ends
    // at 640; the surface drops columns 639 and 640.
    rasterizer.maxClipY = 100;
    rasterizer.drawTriangle(-10, 100, 700, 100, 300, 200, 0);
    Coverage rows = coverage();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[100], std::make_pair(0, 638));
    // That is 641 steps, one for each of columns 0 .. 640, and column 638 shows texel 639 because
    // the cursor steps first.
    EXPECT_EQ(textureU, 641);
    EXPECT_EQ(textureV, 641);
    EXPECT_EQ(surface.at(638, 100), texelColour(texture, 639, 639));
}

TEST_F(TriangleFill, TrianglesOutsideTheClipRectangleDrawNothing)
{
    // One triangle lies wholly above the clip, one right of it, one left of it and one below it.
    // Each is rejected before any span, so the cursor stays at 0.
    const int corners[][6] = {{0, -30, 50, -20, 20, -1}, {640, 0, 700, 50, 650, 90}, {-5, 10, -1, 50, -90, 30},
                              {10, 480, 50, 500, 30, 600}};
    for (const auto& c : corners) rasterizer.drawTriangle(c[0], c[1], c[2], c[3], c[4], c[5], 0);
    EXPECT_EQ(surface.written(), 0);
    EXPECT_EQ(textureU, 0);
}

TEST_F(TriangleFill, ATriangleStraddlingRowZeroStartsThereWithItsEdgesAdvanced)
{
    // Apex 100 at row -50, with a base from 0 to 200 at row 50, gives slopes -1 and 1. Fifty
    // skipped rows put the edges at 50 and 150, and the span adds one column.
    rasterizer.drawTriangle(100, -50, 0, 50, 200, 50, 0);
    Coverage rows = coverage();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.begin()->first, 0);
    EXPECT_EQ(rows[0], std::make_pair(50, 151));  // halfway down both edges
}

TEST_F(TriangleFill, TheCursorWrapsRoundASmallTexture)
{
    Bitmap small;
    makeRandomPicture(small, 4, 3, 3);
    rasterizer.texture = &small;
    rasterizer.maxClipY = 0;  // row 0 only: columns 0 .. 11
    textureU = 3;
    textureV = 2;
    // At (3, 2) the first step wraps both coordinates, so column k shows texel (k mod 4, k mod 3).
    // After 12 steps the cursor is back at (3, 2).
    rasterizer.drawTriangle(0, 0, 10, 0, 5, 10, 0);
    EXPECT_EQ(surface.at(0, 0), texelColour(small, 0, 0));
    for (int k = 0; k < 12; ++k) EXPECT_EQ(surface.at(k, 0), texelColour(small, (4 + k) % 4, (3 + k) % 3)) << k;
    EXPECT_EQ(textureU, (3 + 12) % 4);
    EXPECT_EQ(textureV, (2 + 12) % 3);
}

TEST_F(TriangleFill, ACursorBeyondANewTextureRestartsAtZero)
{
    Bitmap small;
    makeRandomPicture(small, 4, 3, 3);
    rasterizer.texture = &small;
    rasterizer.maxClipY = 0;
    textureU = 500;  // left there by a larger texture
    textureV = 2;
    // 500 + 1 exceeds the last column index 3, so u restarts at 0, while v steps from 2 to 3 and
    // wraps as usual.
    rasterizer.drawTriangle(0, 0, 10, 0, 5, 10, 0);
    EXPECT_EQ(surface.at(0, 0), texelColour(small, 0, 0));
    EXPECT_EQ(surface.at(1, 0), texelColour(small, 1, 1));
}

TEST_F(TriangleFill, TheHalvesCanBeFilledOnTheirOwn)
{
    rasterizer.drawTriangle(0, 0, 10, 0, 5, 10, 0);
    std::vector<std::uint32_t> whole = surface.words;
    std::int32_t cursor = textureU;
    surface.fill(untouched);
    textureU = textureV = 0;
    // Even with its top corners given right first, this half alone reproduces the whole fill and
    // the same cursor.
    rasterizer.fillFlatTop(10, 0, 0, 0, 5, 10, 0);
    EXPECT_TRUE(surface.words == whole);
    EXPECT_EQ(textureU, cursor);

    // Without rows between apex and base there is nothing to fill (and no slope to take).
    surface.fill(untouched);
    rasterizer.fillFlatTop(0, 5, 10, 5, 3, 5, 0);
    rasterizer.fillFlatBottom(3, 5, 0, 5, 10, 5, 0);
    // An apex below its base also fills nothing.
    rasterizer.fillFlatBottom(3, 9, 0, 5, 10, 5, 0);
    EXPECT_EQ(surface.written(), 0);
    EXPECT_EQ(textureU, cursor);
}

// Random triangles on surfaces, clip rectangles and textures of several sizes, each drawn by
// the fast fill and by the literal one; pixels and cursor must agree after every triangle.
struct Scenario {
    int surfaceWidth, surfaceHeight, pitchWords;
    int minX, minY, maxX, maxY;
    int textureWidth, textureHeight;
    std::int64_t spread;  // corners lie up to this far outside the surface
};

TEST(TriangleFillMatch, RandomTrianglesMatchTheLiteralFill)
{
    // The scenarios vary a pitch wider than the width, clip rectangles inside and beyond the
    // surface, textures down to one texel, and spreads up to corners beyond the int32 range.
    const Scenario scenarios[] = {
        {640, 480, 640, 0, 0, 639, 479, 640, 480, 300},
        {640, 480, 640, 0, 0, 639, 479, 4, 3, 100},
        {160, 120, 170, 0, 0, 159, 119, 1, 1, 80},
        {160, 120, 170, 20, 10, 120, 90, 13, 7, 80},
        {160, 120, 170, -20, -15, 200, 150, 64, 48, 80},  // clip beyond the surface
        {160, 120, 160, 0, 0, 159, 119, 17, 200, 1000000000},
        {160, 120, 160, 0, 0, 159, 119, 9, 5, 3000000000},  // saturated at the 32-bit range
    };
    std::mt19937_64 generator(42);
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(testing::Message() << s.surfaceWidth << "x" << s.surfaceHeight << " texture " << s.textureWidth
                                        << "x" << s.textureHeight << " spread " << s.spread);
        MemorySurface fast(s.surfaceWidth, s.surfaceHeight, s.pitchWords);
        MemorySurface literal(s.surfaceWidth, s.surfaceHeight, s.pitchWords);
        fast.lock();
        literal.lock();
        Bitmap texture;
        makeRandomPicture(texture, s.textureWidth, s.textureHeight, 5);
        Rasterizer rasterizer;
        rasterizer.surface = &fast.frame;
        rasterizer.texture = &texture;
        rasterizer.minClipX = s.minX, rasterizer.minClipY = s.minY;
        rasterizer.maxClipX = s.maxX, rasterizer.maxClipY = s.maxY;
        LiteralRasterizer reference{&literal.frame, s.minX, s.minY, s.maxX, s.maxY, &texture};
        // Both cursors start at the same random texel, so wrapping is tested from any starting
        // place.
        textureU = reference.u = static_cast<std::int32_t>(generator() % s.textureWidth);
        textureV = reference.v = static_cast<std::int32_t>(generator() % s.textureHeight);

        auto coordinate = [&](int size) {
            // Values are uniform in [-spread, size + spread), and one in eight is replaced by a
            // value inside. The clamp to int32 matters only for the largest spread, whose corners
            // then sit at the limits.
            std::int64_t value = -s.spread + static_cast<std::int64_t>(generator() % (size + 2 * s.spread));
            if (generator() % 8 == 0) value = static_cast<std::int64_t>(generator() % size);  // often inside
            return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        };
        for (int i = 0; i < 150; ++i) {
            int c[6];
            for (int k = 0; k < 6; k += 2) c[k] = coordinate(s.surfaceWidth), c[k + 1] = coordinate(s.surfaceHeight);
            // Giving two corners equal y yields a flat top, a flat bottom or a degenerate triangle
            // after the sort, depending on where the third corner lies.
            if (i % 10 == 1) c[3] = c[1];  // flat tops and bottoms
            if (i % 10 == 2) c[5] = c[3];
            rasterizer.drawTriangle(c[0], c[1], c[2], c[3], c[4], c[5], 0);
            reference.drawTriangle(c[0], c[1], c[2], c[3], c[4], c[5]);
            // Checked after every triangle, so the first one to diverge is the one reported.
            ASSERT_EQ(textureU, reference.u) << "triangle " << i;
            ASSERT_EQ(textureV, reference.v) << "triangle " << i;
            ASSERT_TRUE(fast.words == literal.words) << "triangle " << i;
        }
    }
}
