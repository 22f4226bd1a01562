// The worst field against a count at every screen placement, and the limits of small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "safety/flash_fields.h"

// Every placement of the field on the enlarged screen, counted from a table of sums of screen
// pixels: what the sweep over block edges must equal.
static std::int64_t countEveryPlacement(const std::vector<std::uint8_t>& marks, int width, int height, int scale)
{
    int screenWidth = width * scale;
    int screenHeight = height * scale;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(screenWidth + 1) * (screenHeight + 1), 0);
    auto at = [&](int x, int y) -> std::int64_t& { return sums[static_cast<std::size_t>(y) * (screenWidth + 1) + x]; };
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            int mark = marks[static_cast<std::size_t>(y / scale) * width + x / scale];
            at(x + 1, y + 1) = mark + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    }
    std::int64_t best = 0;
    for (int top = 0; top <= std::max(0, screenHeight - fieldHeight); ++top) {
        for (int left = 0; left <= std::max(0, screenWidth - fieldWidth); ++left) {
            int right = std::min(left + fieldWidth, screenWidth);
            int bottom = std::min(top + fieldHeight, screenHeight);
            best = std::max(best, at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top));
        }
    }
    return best;
}

TEST(FlashFields, TheSweepFindsTheWorstPlacementAtEveryScale)
{
    struct Case {
        int width;
        int height;
        int scale;
        double density;  // share of pixels marked, in blobs
    };
    const Case cases[] = {
        {400, 300, 1, 0.3}, {200, 150, 2, 0.5}, {150, 110, 3, 0.2}, {100, 80, 4, 0.6}, {90, 70, 5, 0.4},
        {100, 70, 3, 0.05},  // a screen barely larger than the field
    };
    std::mt19937 random(7);
    FieldScratch scratch;
    for (const Case& c : cases) {
        // Blobs of marks, so that placements differ in more than noise.
        std::vector<std::uint8_t> marks(static_cast<std::size_t>(c.width) * c.height, 0);
        std::uniform_int_distribution<int> xs(0, c.width - 1), ys(0, c.height - 1), sizes(1, 40);
        std::size_t wanted = static_cast<std::size_t>(c.density * marks.size());
        std::size_t marked = 0;
        while (marked < wanted) {
            int x0 = xs(random), y0 = ys(random), w = sizes(random), h = sizes(random);
            for (int y = y0; y < std::min(c.height, y0 + h); ++y) {
                for (int x = x0; x < std::min(c.width, x0 + w); ++x) {
                    std::uint8_t& mark = marks[static_cast<std::size_t>(y) * c.width + x];
                    marked += mark == 0 ? 1 : 0;
                    mark = 1;
                }
            }
        }
        EXPECT_EQ(largestFieldCount(marks.data(), c.width, c.height, c.scale, &scratch),
                  countEveryPlacement(marks, c.width, c.height, c.scale))
            << c.width << "x" << c.height << " at " << c.scale << "x";
    }
}

TEST(FlashFields, OneMarkedBlockAndPicturesSmallerThanTheField)
{
    FieldScratch scratch;
    std::vector<std::uint8_t> marks(640 * 480, 0);
    marks[479 * 640 + 639] = 1;  // the last pixel: a field reaches it only at its last placement
    EXPECT_EQ(largestFieldCount(marks.data(), 640, 480, 1, &scratch), 1);
    EXPECT_EQ(largestFieldCount(marks.data(), 640, 480, 3, &scratch), 9);
    // A picture smaller than the field: the field covers it all and the rest does not flash.
    std::vector<std::uint8_t> small(100 * 50, 1);
    EXPECT_EQ(largestFieldCount(small.data(), 100, 50, 1, &scratch), 5000);
    EXPECT_EQ(largestFieldCount(small.data(), 100, 50, 2, &scratch), 200 * 100);
    EXPECT_EQ(largestFieldCount(small.data(), 100, 50, 4, &scratch), 341 * 200);
    EXPECT_EQ(largestFieldCount(small.data(), 0, 0, 1, &scratch), 0);
}
