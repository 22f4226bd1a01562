// What the host shows: error boxes, the text overlay, and the frame surface on the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "host/error.h"
#include "platform/font.h"
#include "platform/vid.h"

TEST(ErrorBoxes, FormatWithPrintfRulesAndCutAtTheBuffer)
{
    // With the headless platform, boxes are written to stderr, which the test captures.
    selectPlatform(platformHeadless);  // a box that no one can close would block the test
    const std::string longText(6000, 'x');
    testing::internal::CaptureStderr();
    // showError returns 1 here.
    EXPECT_EQ(showError("Invalid Format for BackBuffer you choose %d", 8), 1);
    // The 6000-character message comes out as 4999 x's, so the formatted text keeps at most 4999
    // characters.
    showError("%s", longText.c_str());
    // Err::show uses the "Unhandled Exception!" title, not "Error !".
    Err("Error Loading Bitmap: lsd-1.bmp").show();
    std::string expected = "Error !: Invalid Format for BackBuffer you choose 8\n"
                           "Error !: " + std::string(4999, 'x') + "\n"
                           "Unhandled Exception!: Error Loading Bitmap: lsd-1.bmp\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST(ErrorBoxes, ErrCopiesItsMessage)
{
    std::string text = "Error Loading Object Mesh!";
    // Changing the source string after construction must leave the message as it was, which shows
    // Err holds its own copy.
    Err failure(text);
    text[0] = 'X';
    EXPECT_EQ(failure.message, "Error Loading Object Mesh!");
}

using TextOverlayTest = HeadlessEngine;

TEST_F(TextOverlayTest, PrintFormatsThenDrawsInRedWithItsCornerAtThePosition)
{
    ASSERT_TRUE(start());
    BackBuffer* buffer = theEngine.graphics.backBuffer;
    vidClear(theEngine.graphics.device, 0xFF000000u);
    fontDrawText(theEngine.textOverlay.font, buffer, 30, 40, "Frame 7 Alpha State (7.000000)\n Object Cords (400.000000)",
                 0xFFFF0000u);
    // Keeps the picture drawn directly from the already formatted text. print must produce exactly
    // these pixels, %f having given 7.000000 and 400.000000.
    std::vector<std::uint32_t> direct(buffer->words, buffer->words + 640 * 480);

    vidClear(theEngine.graphics.device, 0xFF000000u);
    theEngine.textOverlay.print(30, 40, "Frame %d Alpha State (%f)\n Object Cords (%f)", 7, 7.0, 400.0);
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), buffer->words));
    // Finds the leftmost column and topmost row of any drawn pixel. Glyphs may start a few pixels
    // in from the given corner, hence the ranges 30 to 32 and 40 to 44.
    int left = 640, top = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (buffer->words[y * 640 + x] != 0xFF000000u) left = std::min(left, x), top = std::min(top, y);
    EXPECT_GE(left, 30);
    EXPECT_LE(left, 32);
    EXPECT_GE(top, 40);
    EXPECT_LE(top, 44);
}

TEST_F(TextOverlayTest, LongTextIsCutAndAMissingFontDrawsNothing)
{
    ASSERT_TRUE(start());
    BackBuffer* buffer = theEngine.graphics.backBuffer;
    vidClear(theEngine.graphics.device, 0xFF000000u);
    std::string longLine(7000, 'W');
    // The first 7000 characters already exceed what print keeps, so the newline and the second
    // line are cut. Row 20 stays black, while rows 0 to 13 reach column 639.
    theEngine.textOverlay.print(0, 0, "%s\n%s", longLine.c_str(), longLine.c_str());
    for (int x = 0; x < 640; ++x) ASSERT_EQ(buffer->words[20 * 640 + x], 0xFF000000u) << "the second line was cut off";
    bool reachesEdge = false;
    for (int y = 0; y < 14; ++y) reachesEdge |= buffer->words[y * 640 + 639] != 0xFF000000u;
    EXPECT_TRUE(reachesEdge) << "the first line runs past the right edge";

    vidClear(theEngine.graphics.device, 0xFF000000u);
    // With the font released and set to null, print must draw nothing at all.
    fontRelease(theEngine.textOverlay.font);
    theEngine.textOverlay.font = nullptr;
    theEngine.textOverlay.print(0, 0, "Frame %d", 1);
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(buffer->words[i], 0xFF000000u);
}

// The frame surface over the device's own back buffer, with a plain and a padded row pitch.
class SurfaceOnDevice : public HeadlessEngine, public testing::WithParamInterface<int> {};

TEST_P(SurfaceOnDevice, WritesOnlyInsideTheWritableAreaAndReadsEveryPixel)
{
    // The pitch is set before start so the device's back buffer gets it. 2560 bytes is exactly 640
    // pixels; 2600 and 4096 add padding to each row.
    headlessSetPitch(GetParam());
    ASSERT_TRUE(start());
    BackBuffer* buffer = theEngine.graphics.backBuffer;
    ASSERT_EQ(buffer->pitch, GetParam());
    const int stride = GetParam() / 4;
    FrameSurface& surface = theEngine.frameSurface;
    vidClear(theEngine.graphics.device, 0xFF000000u);
    surface.lock();
    ASSERT_EQ(surface.pixels, buffer->words);
    ASSERT_EQ(surface.lockedRect.pitch, GetParam());

    const struct {
        int x, y;
        bool written;
    } cases[] = {{0, 0, true}, {638, 478, true}, {1, 1, true}, {639, 0, false}, {0, 479, false},
                 {639, 479, false}, {-1, 0, false}, {0, -1, false}, {640, 10, false}, {100000, 100000, false}};
    int inside = 0;
    for (const auto& test : cases) {
        surface.plotPixel(test.x, test.y, surface.lockedRect.pitch, 0xFFABCDEFu);
        if (test.x >= 0 && test.x < 640 && test.y >= 0 && test.y < 480) {
            EXPECT_EQ(buffer->words[test.y * stride + test.x] == 0xFFABCDEFu, test.written) << test.x << "," << test.y;
        }
        // Three cases are written, so exactly three words in the whole buffer, padding included,
        // may hold the colour.
        inside += test.written;
    }
    // Nothing else was written anywhere in the buffer, its row padding included.
    EXPECT_EQ(std::count(buffer->words, buffer->words + 480 * stride, 0xFFABCDEFu), inside);
    EXPECT_EQ(surface.readPixel(1, 1), buffer->words[stride + 1]);
    buffer->words[479 * stride + 639] = 0xFF010203u;
    // readPixel reaches (639,479) even though plotPixel never writes there.
    EXPECT_EQ(surface.readPixel(639, 479), 0xFF010203u) << "the last pixel of the picture";
    for (int y = 0; y < 480; ++y)
        for (int x = 640; x < stride; ++x) ASSERT_EQ(buffer->words[y * stride + x], 0u) << "row padding";
    EXPECT_EQ(surface.unlock(), 0);

    // After unlock, plotPixel writes nothing and readPixel returns 0.
    surface.plotPixel(5, 5, GetParam(), 0xFFFFFFFFu);
    EXPECT_EQ(buffer->words[5 * stride + 5], 0xFF000000u) << "no writes after the unlock";
    EXPECT_EQ(surface.readPixel(5, 5), 0u);
}

// 2600 bytes is 650 words per row, so 10 padding words per row; 4096 bytes is 1024 words per row.
INSTANTIATE_TEST_SUITE_P(Pitches, SurfaceOnDevice, testing::Values(2560, 2600, 4096));

TEST_F(TextOverlayTest, AFailedLockLeavesTheSurfaceWithNothingToWrite)
{
    ASSERT_TRUE(start());
    BackBuffer* buffer = theEngine.graphics.backBuffer;
    // Without a back buffer, lock leaves pixels null, so plotPixel and readPixel fall back to
    // doing nothing and returning 0.
    theEngine.graphics.backBuffer = nullptr;
    theEngine.frameSurface.lock();
    EXPECT_EQ(theEngine.frameSurface.pixels, nullptr);
    theEngine.frameSurface.plotPixel(1, 1, 2560, 0xFFFFFFFFu);
    EXPECT_EQ(theEngine.frameSurface.readPixel(1, 1), 0u);
    theEngine.frameSurface.unlock();
    // The buffer is put back for the fixture's teardown. Word 641 is pixel (1,1) at the 2560
    // pitch, and it must not hold the colour.
    theEngine.graphics.backBuffer = buffer;
    EXPECT_NE(buffer->words[641], 0xFFFFFFFFu);
}
