// Drawing a render list: which records are drawn, the random values they take, and corners
// that are not finite or lie far beyond the 32-bit range.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/rasterizer.h"
#include "surface_fixture.h"

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

static Polygon record(std::int32_t state, float x0, float y0, float x1, float y1, float x2, float y2)
{
    Polygon polygon;
    polygon.state = state;
    polygon.transformedVertices[0] = Point4(x0, y0, 400.0f, 1.0f);
    polygon.transformedVertices[1] = Point4(x1, y1, 400.0f, 1.0f);
    polygon.transformedVertices[2] = Point4(x2, y2, 400.0f, 1.0f);
    return polygon;
}

// The fast and the literal rasterizer side by side, each with its own surface; the literal
// one starts from the shared random sequence's current state.
class RenderListDraw : public ::testing::Test {
protected:
    MemorySurface fast{640, 480};
    MemorySurface literal{640, 480};
    Bitmap texture;
    Rasterizer rasterizer;
    LiteralRasterizer reference{&literal.frame, 0, 0, 639, 479};
    RenderList list;

    void SetUp() override
    {
        fast.lock();
        literal.lock();
        makeRandomPicture(texture, 64, 48, 9);
        rasterizer.surface = &fast.frame;
        rasterizer.maxClipX = 639;
        rasterizer.maxClipY = 479;
        textureU = textureV = 0;
        reference.random = randomSequence;
    }

    // Draws the list both ways and holds pixels, cursor and random position against each other.
    void drawBoth()
    {
        rasterizer.drawRenderList(&texture, &list);
        reference.drawRenderList(&texture, list);
        EXPECT_EQ(rasterizer.texture, &texture);
        EXPECT_EQ(textureU, reference.u);
        EXPECT_EQ(textureV, reference.v);
        EXPECT_TRUE(fast.words == literal.words);
        RandomSequence shared = randomSequence;
        RandomSequence literalSequence = reference.random;
        for (int i = 0; i < 40; ++i) ASSERT_EQ(shared.next(), literalSequence.next()) << "random value " << i;
    }

    // How many values the shared sequence has moved on from the given copy of it.
    static int drawnSince(RandomSequence before)
    {
        RandomSequence now = randomSequence;
        int probe = now.next();
        for (int steps = 0; steps < 1000; ++steps)
            if (before.next() == probe) return steps;
        return -1;
    }
};

TEST_F(RenderListDraw, InactiveAndBackFacesAreSkippedWithoutRandomValues)
{
    list.polygons = {record(0, 10, 10, 100, 10, 50, 90), record(4, 10, 10, 100, 10, 50, 90)};
    RandomSequence before = randomSequence;
    rasterizer.drawRenderList(&texture, &list);
    EXPECT_EQ(fast.written(), 0);
    EXPECT_EQ(drawnSince(before), 0);
}

TEST_F(RenderListDraw, EveryOtherStateTakesThreeRandomValuesAndIsDrawnInOrder)
{
    // Overlapping records: the later one must end on top. The descriptor state that the
    // reader leaves before the first reset is drawn like an active record.
    list.polygons = {record(1, 10, 10, 200, 10, 100, 150), record(0, 0, 0, 600, 0, 300, 400),
                     record(0x8000, 50, 20, 250, 30, 120, 160), record(2, 300, 300, 400, 310, 350, 420)};
    RandomSequence before = randomSequence;
    drawBoth();
    EXPECT_EQ(drawnSince(before), 9);
    EXPECT_GT(fast.written(), 0);
}

TEST_F(RenderListDraw, CornersThatAreNotANumberPassTheRecordOverAfterItsColour)
{
    list.polygons = {record(1, notANumber, 10, 100, 10, 50, 90), record(1, 10, 10, 100, notANumber, 50, 90),
                     record(1, 10, 10, 100, 10, 50, -notANumber)};
    RandomSequence before = randomSequence;
    drawBoth();
    EXPECT_EQ(fast.written(), 0);
    EXPECT_EQ(textureU, 0);
    EXPECT_EQ(drawnSince(before), 9);
}

TEST_F(RenderListDraw, InfiniteAndHugeCornersSaturateWithoutOverflow)
{
    // The sanitizer build reports any overflow or out-of-range conversion on the way.
    list.polygons = {
        record(1, -infinity, 100, infinity, 120, 320, 400),
        record(1, 320, -infinity, 100, 300, 500, infinity),
        record(1, 1e30f, -1e30f, -1e30f, 1e30f, 320, 240),
        record(1, 2147483520.0f, 5, -2147483648.0f, 470, 300, 3e9f),
        record(1, 2147483647.0f, -2147483648.0f, -2147483648.0f, 2147483647.0f, 2147483647.0f, 2147483647.0f),
        record(1, 100, -2147483648.0f, 101, 2147483647.0f, 99, 0),
    };
    drawBoth();
    EXPECT_GT(fast.written(), 0);
}

TEST_F(RenderListDraw, RandomListsMatchTheLiteralDrawing)
{
    // Textures whose walk repeats within a short period (64 x 48, 640 x 480, 4 x 3, 1 x 1)
    // and ones whose period is long (97 x 89, 1 x 5000); cursors that start anywhere, also
    // beyond a texture left by a larger one. Several lists in a row carry the cursor on.
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{64, 48}, {640, 480}, {4, 3}, {1, 1}, {97, 89}, {1, 5000}, {7, 2}};
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> across(-200.0f, 840.0f);
    std::uniform_real_distribution<float> down(-200.0f, 680.0f);
    const std::int32_t states[] = {1, 1, 1, 4, 0, 1, 0x8000};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << "texture " << size.width << " x " << size.height);
        makeRandomPicture(texture, size.width, size.height, 9);
        textureU = reference.u = static_cast<std::int32_t>(generator() % (2 * size.width));
        textureV = reference.v = static_cast<std::int32_t>(generator() % (2 * size.height));
        for (int round = 0; round < 3; ++round) {
            list.polygons.clear();
            for (int i = 0; i < 60; ++i) {
                std::int32_t state = states[generator() % 7];
                Polygon polygon = record(state, across(generator), down(generator), across(generator),
                                         down(generator), across(generator), down(generator));
                if (i % 17 == 0) polygon.transformedVertices[i % 3].y = notANumber;
                list.polygons.push_back(polygon);
            }
            drawBoth();
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(RenderListDraw, ACursorThatOnlyWalksHiddenColumnsStillMoves)
{
    // Everything below the surface's last writable row: no pixel, but the cursor advances.
    list.polygons = {record(1, 10, 479, 100, 479, 50, 600)};
    rasterizer.maxClipY = 479;
    drawBoth();
    EXPECT_EQ(fast.written(), 0);
    EXPECT_GT(textureU, 0);
}

TEST_F(RenderListDraw, AnEmptyListDrawsNothing)
{
    RandomSequence before = randomSequence;
    rasterizer.drawRenderList(&texture, &list);
    EXPECT_EQ(fast.written(), 0);
    EXPECT_EQ(drawnSince(before), 0);
}
