// The picture's fit in a window and its enlargement, against a pixel-by-pixel literal version.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/picture_scale.h"

// Rows under each test's area, which no enlargement may write however far its picture reaches.
static const int guardRows = 16;

TEST(PictureFit, TheLargestWholeScaleThatFitsCentred)
{
    const struct {
        int areaWidth, areaHeight;
        int scale, x, y;
    } cases[] = {
        {640, 480, 1, 0, 0},      {1280, 960, 2, 0, 0},    {1920, 1080, 2, 320, 60}, {3840, 2160, 4, 640, 120},
        {1024, 768, 1, 192, 144}, {2560, 1440, 3, 320, 0}, {5120, 3840, 8, 0, 0},    {1366, 768, 1, 363, 144},
        {1281, 961, 2, 0, 0},     {1279, 2000, 1, 319, 760}, {600, 400, 1, 0, 0},     {600, 900, 1, 0, 210},
    };
    for (const auto& test : cases) {
        PictureFit fit = fitPicture(640, 480, test.areaWidth, test.areaHeight);
        EXPECT_EQ(fit.scale, test.scale) << test.areaWidth << "x" << test.areaHeight;
        EXPECT_EQ(fit.x, test.x) << test.areaWidth << "x" << test.areaHeight;
        EXPECT_EQ(fit.y, test.y) << test.areaWidth << "x" << test.areaHeight;
    }
}

// Every area pixel in the enlarged picture is the picture pixel whose block covers it; every
// other pixel, the padding at the ends of the rows and the rows under the area keep what they had.
TEST(PictureScale, EachPixelBecomesASquareBlockAndNothingElseIsTouched)
{
    const int width = 13, height = 7, pitchWords = 16;
    std::vector<std::uint32_t> picture(pitchWords * height);
    std::uint32_t seed = 12345;
    for (std::uint32_t& word : picture) word = seed = seed * 1664525u + 1013904223u;
    const struct {
        int areaWidth, areaHeight, padding;
        PictureFit fit;
    } cases[] = {
        {13, 7, 0, {1, 0, 0}},   {13, 7, 3, {1, 0, 0}},   {26, 14, 0, {2, 0, 0}},  {39, 21, 5, {3, 0, 0}},
        {52, 28, 1, {4, 0, 0}},  {65, 35, 0, {5, 0, 0}},  {104, 56, 2, {8, 0, 0}}, {40, 30, 0, {2, 7, 8}},
        {50, 31, 4, {3, 5, 5}},  {20, 9, 0, {2, 0, 0}},   {20, 9, 0, {2, 3, 2}},   {10, 4, 2, {1, 0, 0}},
        {30, 20, 0, {4, 2, 1}},  {29, 12, 1, {7, 1, 1}},
    };
    for (const auto& test : cases) {
        const int areaPitchWords = test.areaWidth + test.padding;
        const std::uint32_t untouched = 0xDEADBEEFu;
        std::vector<std::uint32_t> area(static_cast<std::size_t>(areaPitchWords) * (test.areaHeight + guardRows), untouched);
        scalePicture(picture.data(), width, height, pitchWords * 4, area.data(), test.areaWidth, test.areaHeight,
                     areaPitchWords * 4, test.fit);
        const PictureFit& fit = test.fit;
        for (int y = 0; y < test.areaHeight + guardRows; ++y) {
            for (int x = 0; x < areaPitchWords; ++x) {
                int px = x - fit.x, py = y - fit.y;
                bool inside = x < test.areaWidth && y < test.areaHeight && px >= 0 && py >= 0 && px < width * fit.scale && py < height * fit.scale;
                std::uint32_t expected = inside ? picture[py / fit.scale * pitchWords + px / fit.scale] : untouched;
                ASSERT_EQ(area[y * areaPitchWords + x], expected)
                    << "area " << test.areaWidth << "x" << test.areaHeight << " scale " << fit.scale << " at (" << x
                    << ", " << y << ")";
            }
        }
    }
}

// Pixels of 1 to 4 bytes (a 16-bit display's window, and any other): each pixel's bytes become
// a square block, clipped at the edges and centred as the words are; nothing else is touched.
TEST(PictureScale, PixelsOfEverySizeBecomeBlocksAsWordsDo)
{
    const int width = 13, height = 7;
    const struct {
        int areaWidth, areaHeight, padding;  // padding in pixels at the end of each area row
        PictureFit fit;
    } cases[] = {
        {13, 7, 0, {1, 0, 0}}, {26, 14, 3, {2, 0, 0}}, {39, 21, 1, {3, 0, 0}}, {40, 30, 0, {2, 7, 8}},
        {50, 31, 5, {3, 5, 5}}, {29, 12, 2, {7, 1, 1}}, {104, 56, 0, {8, 0, 0}}, {20, 9, 4, {2, 3, 2}},
    };
    for (int bytes = 1; bytes <= 4; ++bytes) {
        const int pitch = (width + 3) * bytes;
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(pitch) * height);
        std::uint32_t seed = 777u + static_cast<std::uint32_t>(bytes);
        for (std::uint8_t& byte : picture) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        for (const auto& test : cases) {
            const int areaPitch = (test.areaWidth + test.padding) * bytes;
            std::vector<std::uint8_t> area(static_cast<std::size_t>(areaPitch) * (test.areaHeight + guardRows), 0xA5);
            scalePixels(picture.data(), bytes, width, height, pitch, area.data(), test.areaWidth, test.areaHeight,
                        areaPitch, test.fit);
            const PictureFit& fit = test.fit;
            for (int y = 0; y < test.areaHeight + guardRows; ++y) {
                for (int at = 0; at < areaPitch; ++at) {
                    int x = at / bytes, px = x - fit.x, py = y - fit.y;
                    bool inside = x < test.areaWidth && y < test.areaHeight && px >= 0 && py >= 0 && px < width * fit.scale && py < height * fit.scale;
                    std::uint8_t expected =
                        inside ? picture[static_cast<std::size_t>(py / fit.scale * pitch + px / fit.scale * bytes + at % bytes)] : 0xA5;
                    ASSERT_EQ(area[static_cast<std::size_t>(y * areaPitch + at)], expected)
                        << bytes << "-byte pixels, area " << test.areaWidth << "x" << test.areaHeight << " scale " << fit.scale
                        << " at byte " << at << " of row " << y;
                }
            }
        }
    }
}
