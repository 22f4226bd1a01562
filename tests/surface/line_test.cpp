// Lines: the pixels of both branches of the incremental line, and clipping to the rectangle.
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/rasterizer.h"
#include "surface_fixture.h"

using Pixels = std::set<std::pair<int, int>>;

static Pixels drawnPixels(MemorySurface& surface)
{
    Pixels pixels;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if (surface.at(x, y) != untouched) pixels.insert({x, y});
    return pixels;
}

struct LineCase {
    int x0, y0, x1, y1;
    Pixels expected;
};

TEST(PlotLine, DrawsTheStatedPixelsOfBothBranches)
{
    const LineCase cases[] = {
        {0, 0, 4, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},  // x-major ends a row short
        {4, 3, 0, 0, {{4, 3}, {3, 3}, {2, 2}, {1, 1}, {0, 1}}},
        {0, 0, 1, 3, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},          // y-major steps across at once
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {4, 4, 4, 4, {{4, 4}}},
        {630, 10, 650, 10, {{630, 10}, {631, 10}, {632, 10}, {633, 10}, {634, 10}, {635, 10}, {636, 10},
                            {637, 10}, {638, 10}}},
        {-3, 2, 1, 2, {{0, 2}, {1, 2}}},
        {5, 478, 5, 485, {{5, 478}}},
    };
    for (const LineCase& c : cases) {
        MemorySurface surface(640, 480);
        surface.lock();
        surface.frame.plotLine(c.x0, c.y0, c.x1, c.y1, 0xFF00FF00u);
        EXPECT_EQ(drawnPixels(surface), c.expected) << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")";
    }
}

TEST(PlotLine, MatchesTheLiteralLineOnAndOffTheSurface)
{
    // Starting part-way along a line must give the same pixels as walking it from its start.
    MemorySurface fast(120, 90, 130);
    MemorySurface literal(120, 90, 130);
    fast.lock();
    literal.lock();
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> across(-400, 520), down(-400, 490), far(-100000, 100000);
    for (int i = 0; i < 3000; ++i) {
        bool distant = i % 5 == 0;
        int x0 = distant ? far(generator) : across(generator), y0 = distant ? far(generator) : down(generator);
        int x1 = across(generator), y1 = down(generator);
        if (i % 2) std::swap(x0, x1), std::swap(y0, y1);
        auto colour = static_cast<std::uint32_t>(0xFF000000u | i);
        fast.frame.plotLine(x0, y0, x1, y1, colour);
        literalPlotLine(&literal.frame, x0, y0, x1, y1, colour);
        ASSERT_TRUE(fast.words == literal.words) << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    }
}

TEST(PlotLine, LinesAcrossTheWholeIntegerRangeStayFastAndExact)
{
    MemorySurface surface(64, 48);
    surface.lock();
    surface.frame.plotLine(INT32_MIN, 10, INT32_MAX, 10, 0xFFFFFFFFu);
    Pixels row;
    for (int x = 0; x < 63; ++x) row.insert({x, 10});
    EXPECT_EQ(drawnPixels(surface), row);

    surface.fill(untouched);
    surface.frame.plotLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0xFFFFFFFFu);
    Pixels diagonal;
    for (int k = 0; k < 47; ++k) diagonal.insert({k, k});
    EXPECT_EQ(drawnPixels(surface), diagonal);
}

TEST(PlotLine, WritesNothingWithoutALock)
{
    MemorySurface surface(64, 48);
    surface.frame.plotLine(0, 0, 40, 30, 0xFFFFFFFFu);
    EXPECT_EQ(surface.written(), 0);
}

class LineClip : public ::testing::Test {
protected:
    Rasterizer rasterizer;
    void SetUp() override
    {
        rasterizer.lineMinX = 0;
        rasterizer.lineMinY = 0;
        rasterizer.lineMaxX = 639;
        rasterizer.lineMaxY = 479;
    }
};

struct ClipCase {
    int x0, y0, x1, y1;
    bool drawn;
    int cx0, cy0, cx1, cy1;  // the endpoints after clipping, when drawn
};

TEST_F(LineClip, MovesOutsideEndpointsOntoTheEdgesOrRefusesTheLine)
{
    const ClipCase cases[] = {
        {10, 20, 600, 400, true, 10, 20, 600, 400},         // inside: unchanged
        {0, 0, 639, 479, true, 0, 0, 639, 479},             // bounds are inclusive
        {10, 479, 100, 479, true, 10, 479, 100, 479},       // along the last row
        {639, 10, 639, 300, true, 639, 10, 639, 300},       // along the last column
        {10, 0, 100, 0, true, 10, 0, 100, 0},               // along the first row
        {0, 10, 0, 300, true, 0, 10, 0, 300},               // along the first column
        {-50, 479, 700, 479, true, 0, 479, 639, 479},       // the last row, both ends outside
        {-10, 5, -1, 400, false, 0, 0, 0, 0},                           // both left
        {700, 5, 650, 400, false, 0, 0, 0, 0},                          // both right
        {5, -10, 600, -1, false, 0, 0, 0, 0},                           // both above
        {5, 480, 600, 900, false, 0, 0, 0, 0},                          // both below
        {-100, 100, 100, 100, true, 0, 100, 100, 100},      // column crossing
        {320, 240, 320, 1000, true, 320, 240, 320, 479},    // row crossing
        {-50, -50, 50, 50, true, 0, 0, 50, 50},             // corner region, through the corner
        {-100, -10, 100, 10, true, 0, 0, 100, 10},          // corner: row crossing lands at x 0
        {-10, -100, 90, 100, true, 40, 0, 90, 100},         // corner: row crossing inside the columns
        {-100, -10, 300, 90, true, 0, 15, 300, 90},         // corner: row crossing left, then the column
        {-100, -1, 100, 99, true, 0, 49, 100, 99},          // corner: row crossing left, then the column
        {-10, 30, 30, -10, true, 0, 20, 20, 0},             // cuts the top-left corner off
        {-30, 10, 10, -30, false, 0, 0, 0, 0},                          // passes outside the top-left corner
        {-1000, 240, 2000, 240, true, 0, 240, 639, 240},    // both ends outside, on opposite sides
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, true, 0, 0, 479, 479},
    };
    for (const ClipCase& c : cases) {
        int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        bool drawn = rasterizer.clipLine(x0, y0, x1, y1);
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
        ASSERT_EQ(drawn, c.drawn);
        if (!drawn) continue;
        EXPECT_EQ(x0, c.cx0);
        EXPECT_EQ(y0, c.cy0);
        EXPECT_EQ(x1, c.cx1);
        EXPECT_EQ(y1, c.cy1);
    }
}

// Distance from (px, py) to the line through a and b, in pixels.
static double distanceToLine(double px, double py, double ax, double ay, double bx, double by)
{
    return std::abs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / std::hypot(bx - ax, by - ay);
}

// Whether the segment reaches into the rectangle shrunk by margin on every side.
static bool segmentReaches(double ax, double ay, double bx, double by, double minX, double minY, double maxX,
                           double maxY)
{
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-(bx - ax), bx - ax, -(by - ay), by - ay};
    const double q[4] = {ax - minX, maxX - ax, ay - minY, maxY - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

TEST_F(LineClip, ClippedEndpointsLieOnTheLineInsideTheRectangle)
{
    rasterizer.lineMinX = 40, rasterizer.lineMinY = 30, rasterizer.lineMaxX = 199, rasterizer.lineMaxY = 149;
    std::mt19937 generator(8);
    std::uniform_int_distribution<int> coordinate(-300, 500);
    for (int i = 0; i < 20000; ++i) {
        int ax = coordinate(generator), ay = coordinate(generator), bx = coordinate(generator), by = coordinate(generator);
        if (ax == bx && ay == by) continue;
        int x0 = ax, y0 = ay, x1 = bx, y1 = by;
        SCOPED_TRACE(testing::Message() << "(" << ax << ", " << ay << ") to (" << bx << ", " << by << ")");
        if (rasterizer.clipLine(x0, y0, x1, y1)) {
            for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
                ASSERT_TRUE(x >= 40 && x <= 199 && y >= 30 && y <= 149) << x << ", " << y;
                ASSERT_LE(distanceToLine(x, y, ax, ay, bx, by), 0.75);
            }
            // Each endpoint stays on its own side: the clipped line keeps its direction.
            ASSERT_GE((x1 - x0) * (bx - ax) + (y1 - y0) * (by - ay), 0);
        } else {
            // Refused lines pass at most a rounding step away from the rectangle.
            ASSERT_FALSE(segmentReaches(ax, ay, bx, by, 40.5, 30.5, 198.5, 148.5));
        }
    }
}

TEST_F(LineClip, DrawLineDrawsWhatPlotLineDrawsForTheClippedEndpoints)
{
    MemorySurface viaDrawLine(640, 480), viaPlotLine(640, 480);
    viaDrawLine.lock();
    viaPlotLine.lock();
    rasterizer.surface = &viaDrawLine.frame;
    rasterizer.drawLine(10, 20, 300, 200, 0xFFFF0000u);
    viaPlotLine.frame.plotLine(10, 20, 300, 200, 0xFFFF0000u);
    EXPECT_TRUE(viaDrawLine.words == viaPlotLine.words);

    rasterizer.drawLine(-100, 100, 1000, 300, 0xFF00FF00u);
    int x0 = -100, y0 = 100, x1 = 1000, y1 = 300;
    ASSERT_TRUE(rasterizer.clipLine(x0, y0, x1, y1));
    viaPlotLine.frame.plotLine(x0, y0, x1, y1, 0xFF00FF00u);
    EXPECT_TRUE(viaDrawLine.words == viaPlotLine.words);

    rasterizer.drawLine(-100, -100, -10, 300, 0xFF0000FFu);  // refused: nothing more
    EXPECT_TRUE(viaDrawLine.words == viaPlotLine.words);
}

TEST_F(LineClip, AnEmptyRectangleRefusesEveryLine)
{
    rasterizer.lineMinX = 10, rasterizer.lineMaxX = 5;
    int x0 = 0, y0 = 0, x1 = 20, y1 = 20;
    EXPECT_FALSE(rasterizer.clipLine(x0, y0, x1, y1));
}
