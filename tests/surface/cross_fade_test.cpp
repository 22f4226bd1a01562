// The cross-fade: channel arithmetic, clamping and wrap-around, the integer kernels for whole
// weights, and the clipping of its area.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/bitmap.h"
#include "surface/cross_fade_rows.h"
#include "surface_fixture.h"

struct ChannelCase {
    float alpha;
    std::uint8_t self;   // this picture's channel value
    std::uint8_t other;  // the other picture's
    std::uint8_t expected;
};

// Blends two 1 x 1 pictures whose three channels all hold the case's values.
static std::uint32_t blendOne(const ChannelCase& c)
{
    MemorySurface surface(4, 4);
    Bitmap self, other;
    makePicture(self, 1, 1);
    makePicture(other, 1, 1);
    self.pixels[0] = RgbPixel{c.self, c.self, c.self};
    other.pixels[0] = RgbPixel{c.other, c.other, c.other};
    surface.lock();
    self.drawCrossFade(0, 0, 1, 1, &surface.frame, &other, c.alpha);
    return surface.at(0, 0);
}

TEST(CrossFade, ChannelArithmeticClampsAboveAndWrapsBelow)
{
    const ChannelCase cases[] = {
        {0.0f, 17, 230, 230},  {0.0f, 255, 0, 0},       // alpha 0 gives the other picture
        {1.0f, 17, 230, 17},   {1.0f, 0, 255, 0},       // alpha 1 gives this picture
        {0.5f, 100, 201, 150},                          // 150.5 truncates
        {2.0f, 200, 100, 255}, {2.0f, 50, 100, 0},  {2.0f, 50, 120, 236}, {2.0f, 90, 90, 90},
        {2.0f, 255, 255, 255},                          // exactly 255.0
        {1.5f, 171, 2, 255},                            // 255.5 is clamped
        {1.5f, 171, 1, 255},                            // 256.0 is clamped
        {1.5f, 0, 1, 0},                                // -0.5 truncates to 0
        {1.5f, 0, 2, 255},     {1.5f, 0, 3, 255},       // -1.0 and -1.5 give 255
        {2.0f, 0, 20, 236},    {3.0f, 0, 128, 0},       // -20 and -256 wrap
        {16777216.0f, 0, 1, 1},                         // -16777215 wraps to 1
        {16777216.0f, 0, 200, 0},                       // far below -2^31: a multiple of 256
        {16777216.0f, 3, 0, 255},                       // clamped from above
    };
    for (const ChannelCase& c : cases) {
        std::uint32_t byte = c.expected;
        EXPECT_EQ(blendOne(c), 0xFF000000u | byte << 16 | byte << 8 | byte)
            << "alpha " << c.alpha << ", this " << int{c.self} << ", other " << int{c.other};
    }
}

// Two pictures of random bytes on a surface with a wide pitch; both versions draw on
// surfaces of their own, which must end equal.
struct CrossFadePair {
    MemorySurface fast{64, 48, 70};
    MemorySurface literal{64, 48, 70};
    Bitmap self, other;

    CrossFadePair(int width, int height, int otherWidth, int otherHeight)
    {
        makeRandomPicture(self, width, height, 1);
        makeRandomPicture(other, otherWidth, otherHeight, 2);
        fast.lock();
        literal.lock();
    }
};

TEST(CrossFade, MatchesTheLiteralBlendForEveryAlpha)
{
    CrossFadePair pair(61, 45, 63, 47);
    std::vector<float> alphas = {-3.0f, -0.25f, 0.0f, 0.3f, 1.0f, 1.7f, 2.0f, 3.0f, 255.0f, 1000.0f,
                                 65535.0f, 65536.0f, 65536.5f, 8388607.5f, 16777215.0f, 16777216.0f};
    for (float alpha = 4.0f; alpha < 700.0f; alpha += 1.0f) alphas.push_back(alpha);
    for (float alpha : alphas) {
        pair.self.drawCrossFade(0, 0, 61, 45, &pair.fast.frame, &pair.other, alpha);
        literalCrossFade(pair.self, 0, 0, 61, 45, &pair.literal.frame, pair.other, alpha);
        ASSERT_EQ(pair.fast.words, pair.literal.words) << "alpha " << alpha;
    }
}

struct Placement {
    int x, y, columns, rows;
};

TEST(CrossFade, DropsWhatFallsOutsideTheWritableArea)
{
    // The surface is 64 x 48: column 63 and row 47 are never written.
    const Placement placements[] = {
        {0, 0, 61, 45}, {10, 8, 61, 45}, {-7, -5, 61, 45}, {40, 30, 61, 45}, {63, 0, 61, 45},
        {0, 47, 61, 45}, {-61, 0, 61, 45}, {64, 48, 10, 10}, {3, 2, 1, 1}, {-2147483647, 0, 61, 45},
        {2147483600, 2147483600, 61, 45},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        CrossFadePair pair(61, 45, 61, 45);
        pair.self.drawCrossFade(p.x, p.y, p.columns, p.rows, &pair.fast.frame, &pair.other, 2.5f);
        literalCrossFade(pair.self, p.x, p.y, p.columns, p.rows, &pair.literal.frame, pair.other, 2.5f);
        EXPECT_EQ(pair.fast.words, pair.literal.words);
        EXPECT_EQ(pair.fast.at(63, 0), untouched);
        EXPECT_EQ(pair.fast.at(0, 47), untouched);
    }
}

TEST(CrossFade, AnEmptyAreaDrawsNothing)
{
    const Placement placements[] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {0, 0, -5, 10}, {0, 0, 10, -1}};
    for (const Placement& p : placements) {
        CrossFadePair pair(20, 20, 20, 20);
        pair.self.drawCrossFade(p.x, p.y, p.columns, p.rows, &pair.fast.frame, &pair.other, 0.5f);
        EXPECT_EQ(pair.fast.written(), 0);
    }
}

TEST(CrossFade, AnAreaLargerThanEitherPictureStopsAtTheSmallerOne)
{
    // The sanitizer build catches any read beyond either picture.
    CrossFadePair pair(30, 20, 25, 35);
    pair.self.drawCrossFade(2, 3, 60, 45, &pair.fast.frame, &pair.other, 0.5f);
    literalCrossFade(pair.self, 2, 3, 25, 20, &pair.literal.frame, pair.other, 0.5f);
    EXPECT_EQ(pair.fast.words, pair.literal.words);
    EXPECT_EQ(pair.fast.written(), 25 * 20);
}

TEST(CrossFade, DrawsNothingWithoutBothPicturesOrALock)
{
    CrossFadePair pair(8, 8, 8, 8);
    Bitmap empty;
    pair.self.drawCrossFade(0, 0, 8, 8, &pair.fast.frame, &empty, 1.0f);
    empty.drawCrossFade(0, 0, 8, 8, &pair.fast.frame, &pair.other, 1.0f);
    pair.self.drawCrossFade(0, 0, 8, 8, &pair.fast.frame, nullptr, 1.0f);
    pair.fast.unlock();
    pair.self.drawCrossFade(0, 0, 8, 8, &pair.fast.frame, &pair.other, 1.0f);
    EXPECT_EQ(pair.fast.written(), 0);
}

TEST(CrossFade, BothRowKernelsGiveTheSameWordsForAnyLength)
{
    // The wide kernel takes eight (AVX2) or sixteen (WebAssembly) pixels at a time, the last
    // ones again over the overlap, and leaves rows shorter than that to the portable one.
    if (!crossFadeWideAvailable()) GTEST_SKIP() << "this processor has no wide kernel";
    Bitmap self, other;
    makeRandomPicture(self, 40, 1, 5);
    makeRandomPicture(other, 40, 1, 6);
    const float alphas[] = {0.0f, 1.0f, 2.0f, 0.37f, -5.5f, 300.0f, 16777216.0f, 3e9f, -3e9f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float alpha : alphas) {
        for (int count = 0; count <= 40; ++count) {
            std::vector<std::uint32_t> portable(41, untouched), wide(41, untouched);
            crossFadeRowPortable(self.pixels, other.pixels, count, alpha, portable.data());
            crossFadeRowWide(self.pixels, other.pixels, count, alpha, wide.data());
            ASSERT_EQ(portable, wide) << "alpha " << alpha << ", " << count << " pixels";
            ASSERT_EQ(wide[count], untouched);
        }
    }
}

// Every whole weight in the optimised builds. The sanitizers' build, some fifty times slower,
// checks the memory of the same loops: there the first 1,024 weights, every 61st after them
// and the last, so that the proof stays with the builds that can afford it.
static int nextProvedWeight(int weight)
{
#if defined(__SANITIZE_ADDRESS__)
    if (weight >= 1024 && weight < crossFadeWholeWeightMax) return std::min(weight + 61, crossFadeWholeWeightMax);
#endif
    return weight + 1;
}

TEST(CrossFade, WholeWeightsGiveTheFloatBytesForEveryChannelPair)
{
    // Every pair of channel values (this picture's, the other's) once, in a row of pixels,
    // blended with every whole weight of the integer kernels: they must give the words of
    // the float kernel that the drawing would otherwise use.
    constexpr int pairs = 256 * 256;
    constexpr int count = (pairs + 2) / 3;
    Bitmap self, other;
    makePicture(self, count, 1);
    makePicture(other, count, 1);
    auto* selfBytes = reinterpret_cast<std::uint8_t*>(self.pixels);
    auto* otherBytes = reinterpret_cast<std::uint8_t*>(other.pixels);
    for (int i = 0; i < 3 * count; ++i) {
        selfBytes[i] = static_cast<std::uint8_t>(i % pairs >> 8);
        otherBytes[i] = static_cast<std::uint8_t>(i % pairs);
    }
    const auto floatRow = crossFadeWideAvailable() ? crossFadeRowWide : crossFadeRowPortable;
    std::vector<std::uint32_t> expected(count), portable(count), wide(count);
    for (int weight = 0; weight <= crossFadeWholeWeightMax; weight = nextProvedWeight(weight)) {
        floatRow(self.pixels, other.pixels, count, static_cast<float>(weight), expected.data());
        crossFadeRowWholePortable(self.pixels, other.pixels, count, weight, portable.data());
        // Where the wide kernel is the portable one, once is enough.
        if (crossFadeWholeWideAvailable()) {
            crossFadeRowWholeWide(self.pixels, other.pixels, count, weight, wide.data());
        } else {
            wide = portable;
        }
        if (portable != expected || wide != expected) {
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(portable[i], expected[i]) << "weight " << weight << ", pixel " << i;
                ASSERT_EQ(wide[i], expected[i]) << "weight " << weight << ", pixel " << i;
            }
        }
    }
}

TEST(CrossFade, WholeWeightKernelsGiveTheFloatWordsForAnyLength)
{
    // As with the float kernels: sixteen pixels at a time in WebAssembly, the last ones again
    // over the overlap, shorter rows to the portable kernel; nothing written past the row.
    Bitmap self, other;
    makeRandomPicture(self, 40, 1, 7);
    makeRandomPicture(other, 40, 1, 8);
    for (int weight : {0, 1, 2, 3, 255, 256, 257, 700, 65535}) {
        for (int count = 0; count <= 40; ++count) {
            std::vector<std::uint32_t> expected(41, untouched), portable(41, untouched), wide(41, untouched);
            crossFadeRowPortable(self.pixels, other.pixels, count, static_cast<float>(weight), expected.data());
            crossFadeRowWholePortable(self.pixels, other.pixels, count, weight, portable.data());
            crossFadeRowWholeWide(self.pixels, other.pixels, count, weight, wide.data());
            ASSERT_EQ(portable, expected) << "weight " << weight << ", " << count << " pixels";
            ASSERT_EQ(wide, expected) << "weight " << weight << ", " << count << " pixels";
        }
    }
}
