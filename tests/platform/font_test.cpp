// Text drawn with the platform font into a back buffer: face, lines, blending and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/font.h"

// A back buffer with padding words after each row, which the text must never touch.
struct Canvas {
    // Each row carries four words beyond the visible width, and the buffer's pitch is given in
    // bytes, so one row is stride * 4 = 164 * 4 = 656 bytes while only 160 words of it are
    // drawable.
    static constexpr int width = 160, height = 48, stride = width + 4;
    static constexpr std::uint32_t padding = 0x5A5A5A5A;
    // Every word, padding included, starts as the padding value, and the constructor overwrites
    // only the visible columns, so paddingIntact can catch any write that runs past a row's width.
    std::vector<std::uint32_t> words = std::vector<std::uint32_t>(stride * height, padding);
    // The buffer holds a raw pointer into words, and members are built in declaration order, so
    // words must stay declared first; a copied Canvas would still point at the original's words.
    BackBuffer buffer{words.data(), width, height, stride * 4, false};

    explicit Canvas(std::uint32_t background)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) at(x, y) = background;
    }
    // Rows are indexed by stride, not width: (0, 1) is word 164, just after the first row's four
    // padding words.
    std::uint32_t& at(int x, int y) { return words[y * stride + x]; }
    // Only columns width to stride - 1 of each row are checked, so this says nothing about pixels
    // inside the visible area.
    bool paddingIntact() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = width; x < stride; ++x)
                if (words[y * stride + x] != padding) return false;
        return true;
    }
};

struct FontTest : testing::Test {
    static Font* font;
    // One font is created for the whole suite and shared by every test; SetUp then stops each test
    // at once if creation failed, rather than letting it run with a null font.
    static void SetUpTestSuite() { font = fontCreate("Arial", 12, true); }
    static void TearDownTestSuite() { fontRelease(font); }
    void SetUp() override { ASSERT_NE(font, nullptr) << "no font: is fonts-liberation2 installed?"; }
};
Font* FontTest::font = nullptr;

// The face's own bytes, built into the program.
extern const unsigned char fontFaceData[];
extern const std::size_t fontFaceDataSize;

TEST(FontFace, IsLiberationSansTwoUnderTheOpenFontLicenseThatTheCopiesCarry)
{
    // The face bytes are not a null-terminated string, so the string is built with an explicit
    // size and find searches the raw bytes.
    const std::string face(reinterpret_cast<const char*>(fontFaceData), fontFaceDataSize);
    EXPECT_NE(face.find("Version 2."), std::string::npos);
    EXPECT_NE(face.find("Licensed under the SIL Open Font License"), std::string::npos)
        << "LICENSES/LiberationSans.txt holds the SIL Open Font License and nothing else";
}

TEST_F(FontTest, ArialBoldIsFoundAsABoldSansFaceTwelvePixelsHigh)
{
    EXPECT_STREQ(fontFaceName(font), "Liberation Sans Bold");
    // The line height, 14 for the requested 12, is the vertical step the later tests expect
    // between lines and the bound they put on inked rows.
    EXPECT_EQ(fontLineHeight(font), 14);
    // A zero size and a null family are both refused with null, so there is nothing to release.
    EXPECT_EQ(fontCreate("Arial", 0, true), nullptr);
    EXPECT_EQ(fontCreate(nullptr, 12, true), nullptr);
}

TEST_F(FontTest, RedOverBlackTouchesOnlyRedAndKeepsAlphaAndPadding)
{
    Canvas canvas(0xFF000000u);
    fontDrawText(font, &canvas.buffer, 2, 1, "Frame 1 Alpha", 0xFFFF0000u);
    // inked counts every pixel that differs from the background; solid counts only those that are
    // exactly the text colour.
    int inked = 0, solid = 0;
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            std::uint32_t pixel = canvas.at(x, y);
            if (pixel == 0xFF000000u) continue;
            ++inked;
            solid += pixel == 0xFFFF0000u;
            // The mask keeps alpha, green and blue, which must stay 0xFF, 0 and 0: red text
            // changes only the red channel, and alpha keeps the background's value.
            EXPECT_EQ(pixel & 0xFF00FFFFu, 0xFF000000u) << x << "," << y;
            // Together with the checks below, ink must lie inside one line box that starts at the
            // pen position (2, 1), that is rows 1 to 14 inclusive.
            EXPECT_GE(x, 2);
            EXPECT_GE(y, 1);
            EXPECT_LT(y, 1 + fontLineHeight(font)) << "one line of text";
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_GT(solid, 20) << "fully covered pixels get the colour itself";
    EXPECT_TRUE(canvas.paddingIntact());
}

TEST_F(FontTest, BlendingMixesWithWhatIsUnderneathAndLeavesItsAlphaByte)
{
    // Half-transparent pure green underneath makes blending visible: an uncovered pixel is red 0
    // plus green 255, and a pixel whose red rises to 128 must drop to green 127.
    Canvas canvas(0x7F00FF00u);
    fontDrawText(font, &canvas.buffer, 0, 0, "Object Cords", 0xFFFF0000u);
    bool sawPartial = false;
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            std::uint32_t pixel = canvas.at(x, y);
            // The text colour's own alpha never replaces the destination's: every pixel, inked or
            // not, keeps 0x7F.
            EXPECT_EQ(pixel >> 24, 0x7Fu);
            std::uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF;
            EXPECT_EQ(red + green, 255u) << "red and green mix to a whole";
            EXPECT_EQ(pixel & 0xFF, 0u);
            sawPartial |= red != 0 && red != 255;
        }
    }
    EXPECT_TRUE(sawPartial) << "the edges are antialiased";
}

TEST_F(FontTest, EachNewlineStartsALineBelowAtTheSameLeftEdge)
{
    Canvas one(0xFF000000u), two(0xFF000000u);
    // The same text is drawn once, then twice with a trailing newline, both at pen x = 3.
    fontDrawText(font, &one.buffer, 3, 0, "Frame 1", 0xFFFF0000u);
    fontDrawText(font, &two.buffer, 3, 0, "Frame 1\nFrame 1\n", 0xFFFF0000u);
    int line = fontLineHeight(font);
    // Rows 0 to line - 1 of the second canvas must match the single line, and so must rows line to
    // 2 * line - 1, so the second line starts exactly one line height lower at the same left edge.
    for (int y = 0; y < line; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            ASSERT_EQ(two.at(x, y), one.at(x, y));
            ASSERT_EQ(two.at(x, y + line), one.at(x, y)) << x << "," << y;
        }
    }
    // Row 2 * line + 1 is inside the third line that the trailing newline starts; that line has no
    // text, so the row stays background.
    for (int x = 0; x < Canvas::width; ++x) EXPECT_EQ(two.at(x, 2 * line + 1), 0xFF000000u);

    Canvas spaced(0xFF000000u);
    fontDrawText(font, &spaced.buffer, 3, 0, "\n Frame", 0xFFFF0000u);
    // Scans columns from the left and returns the first that has ink anywhere in rows [top,
    // bottom), or -1 if none does.
    auto firstInkedColumn = [](Canvas& canvas, int top, int bottom) {
        for (int x = 0; x < Canvas::width; ++x)
            for (int y = top; y < bottom; ++y)
                if (canvas.at(x, y) != 0xFF000000u) return x;
        return -1;
    };
    EXPECT_EQ(firstInkedColumn(spaced, 0, line), -1) << "an empty first line";
    // The leading space pushes the second line's first ink to the right of where "Frame 1" starts
    // from the same pen x.
    EXPECT_GT(firstInkedColumn(spaced, line, 2 * line), firstInkedColumn(one, 0, line)) << "the blank is kept";
}

TEST_F(FontTest, OnlyTheBufferEdgesClip)
{
    Canvas whole(0xFF000000u), shifted(0xFF000000u);
    fontDrawText(font, &whole.buffer, 0, 0, "Frame 1 Alpha State", 0xFFFF0000u);
    // Drawn at (-9, -4), shifted's pixel (x, y) must equal whole's (x + 9, y + 4); the loops stop
    // where that source pixel would fall outside the canvas.
    fontDrawText(font, &shifted.buffer, -9, -4, "Frame 1 Alpha State", 0xFFFF0000u);
    for (int y = 0; y + 4 < Canvas::height; ++y)
        for (int x = 0; x + 9 < Canvas::width; ++x) ASSERT_EQ(shifted.at(x, y), whole.at(x + 9, y + 4));

    Canvas edge(0xFF000000u);
    // The positions include the int extremes and one where adding a line height or two would pass
    // INT_MAX; none of them may write outside the visible area.
    const int corners[][2] = {{150, 40}, {-40, -10}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MAX}, {0, INT_MAX - 5}};
    for (const auto& corner : corners) fontDrawText(font, &edge.buffer, corner[0], corner[1], "WWW\nWWW", 0xFFFF0000u);
    EXPECT_TRUE(edge.paddingIntact());
    // The text placed at (150, 40) shows in the corner it overlaps.
    int inked = 0;
    // Only the bottom-right corner is checked: columns 150 to 159 and rows 40 to 47.
    for (int y = 40; y < Canvas::height; ++y)
        for (int x = 150; x < Canvas::width; ++x) inked += edge.at(x, y) != 0xFF000000u;
    EXPECT_GT(inked, 0);
}

TEST_F(FontTest, NothingIsDrawnIntoALockedBufferOrWithoutAFontOrText)
{
    Canvas canvas(0xFF000000u);
    // Each of the calls below must leave the canvas untouched: a locked buffer, a null font, null
    // text, a null buffer and empty text.
    canvas.buffer.locked = true;
    fontDrawText(font, &canvas.buffer, 0, 0, "Frame", 0xFFFF0000u);
    canvas.buffer.locked = false;
    fontDrawText(nullptr, &canvas.buffer, 0, 0, "Frame", 0xFFFF0000u);
    fontDrawText(font, &canvas.buffer, 0, 0, nullptr, 0xFFFF0000u);
    fontDrawText(font, nullptr, 0, 0, "Frame", 0xFFFF0000u);
    fontDrawText(font, &canvas.buffer, 0, 0, "", 0xFFFF0000u);
    for (int y = 0; y < Canvas::height; ++y)
        for (int x = 0; x < Canvas::width; ++x) ASSERT_EQ(canvas.at(x, y), 0xFF000000u);
}
