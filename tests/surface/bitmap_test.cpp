// Loading 24-bit BMP files: row order, byte order, padding, and the files that are refused.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surface/bitmap.h"

using Bytes = std::vector<unsigned char>;

static void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The element the test files hold at (col, row), row 0 at the top.
static RgbPixel patternPixel(int col, int row)
{
    return RgbPixel{static_cast<std::uint8_t>(16 * col + row), static_cast<std::uint8_t>(100 + col),
                    static_cast<std::uint8_t>(200 + row)};
}

// A BMP file of the pattern: bottom row first, blue-green-red, each row padded with
// width mod 4 bytes of 0xEE, the pixel data at byte 54 whatever offsetField says.
static Bytes patternFile(int width, int height, std::uint32_t offsetField = 54)
{
    Bytes bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 10, offsetField);
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int row = height - 1; row >= 0; --row) {
        for (int col = 0; col < width; ++col) {
            RgbPixel p = patternPixel(col, row);
            bytes.insert(bytes.end(), {p.blue, p.green, p.red});
        }
        bytes.insert(bytes.end(), static_cast<std::size_t>(width % 4), 0xEE);
    }
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

class BitmapFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "vortan_bitmap_test_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";

    void write(const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(BitmapFile, FirstStoredTripleIsTheBottomLeftPixelWithItsBytesReversed)
{
    // 2 x 2: each stored row is two triples and two gap bytes.
    Bytes bytes = patternFile(2, 2);
    const unsigned char stored[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    std::memcpy(bytes.data() + 54, stored, sizeof stored);
    write(bytes);
    Bitmap picture;
    ASSERT_TRUE(picture.load(path));
    const RgbPixel expected[4] = {{9, 8, 7}, {12, 11, 10}, {3, 2, 1}, {6, 5, 4}};  // top row first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(picture.pixels[i].red, expected[i].red) << i;
        EXPECT_EQ(picture.pixels[i].green, expected[i].green) << i;
        EXPECT_EQ(picture.pixels[i].blue, expected[i].blue) << i;
    }
}

struct Layout {
    int width;
    int height;
    std::uint32_t offsetField;
};

TEST_F(BitmapFile, ReadsEveryRowWidthAndSkipsItsPadding)
{
    // Widths 1 to 5 cover all four padding counts; the offset field is never consulted.
    const Layout layouts[] = {{1, 1, 54}, {2, 2, 54}, {3, 2, 54}, {4, 3, 54}, {5, 2, 54},
                              {3, 4, 1078}, {5, 3, 0}, {7, 5, 54}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.width << " x " << layout.height << ", offset " << layout.offsetField);
        write(patternFile(layout.width, layout.height, layout.offsetField));
        Bitmap picture;
        ASSERT_TRUE(picture.load(path));
        ASSERT_EQ(picture.width, layout.width);
        ASSERT_EQ(picture.height, layout.height);
        for (int row = 0; row < layout.height; ++row) {
            for (int col = 0; col < layout.width; ++col) {
                RgbPixel got = picture.pixels[row * layout.width + col];
                RgbPixel want = patternPixel(col, row);
                ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue)
                    << "pixel (" << col << ", " << row << ")";
            }
        }
    }
}

TEST_F(BitmapFile, AcceptsAFileWithoutThePaddingOfItsLastRow)
{
    Bytes bytes = patternFile(3, 2);
    bytes.resize(bytes.size() - 3);
    write(bytes);
    Bitmap picture;
    ASSERT_TRUE(picture.load(path));
    EXPECT_EQ(picture.pixels[5].red, patternPixel(2, 1).red);
}

struct RefusedFile {
    const char* name;
    std::function<void(Bytes&)> spoil;
};

TEST_F(BitmapFile, RefusesWhatItCannotHoldWithFalseAndNoPixels)
{
    const RefusedFile cases[] = {
        {"wrong signature", [](Bytes& b) { b[1] = 'N'; }},
        {"8 bits per pixel", [](Bytes& b) { b[28] = 8; }},
        {"32 bits per pixel", [](Bytes& b) { b[28] = 32; }},
        {"zero width", [](Bytes& b) { put32(b, 18, 0); }},
        {"zero height", [](Bytes& b) { put32(b, 22, 0); }},
        {"negative height (top-down rows)", [](Bytes& b) { put32(b, 22, static_cast<std::uint32_t>(-3)); }},
        {"negative width", [](Bytes& b) { put32(b, 18, static_cast<std::uint32_t>(-4)); }},
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"signature only", [](Bytes& b) { b.resize(2); }},
        {"header cut at 53 bytes", [](Bytes& b) { b.resize(53); }},
        {"header without pixel data", [](Bytes& b) { b.resize(54); }},
        {"last pixel short of its last byte", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"ends inside the first row", [](Bytes& b) { b.resize(60); }},
        {"more rows than the file holds", [](Bytes& b) { put32(b, 22, 1000); }},
        // A forged size must be refused before anything is allocated.
        {"forged huge size", [](Bytes& b) { put32(b, 18, 0x7fffffff), put32(b, 22, 0x7fffffff); }},
        {"forged huge width", [](Bytes& b) { put32(b, 18, 0x40000000); }},
    };
    for (const RefusedFile& refused : cases) {
        SCOPED_TRACE(refused.name);
        Bytes bytes = patternFile(5, 3);  // last row: 15 colour bytes and 1 padding byte
        refused.spoil(bytes);
        write(bytes);
        Bitmap picture;
        EXPECT_FALSE(picture.load(path));
        EXPECT_EQ(picture.pixels, nullptr);
    }
}

TEST_F(BitmapFile, KeepsOrTakesTheSizeAsTheFailingStepLeavesIt)
{
    Bitmap picture;
    picture.width = 7;
    picture.height = 9;
    EXPECT_FALSE(picture.load(path + ".missing"));
    EXPECT_EQ(picture.width, 7);
    EXPECT_EQ(picture.height, 9);

    Bytes bytes = patternFile(4, 3);
    bytes[0] = 'X';
    write(bytes);
    EXPECT_FALSE(picture.load(path));
    EXPECT_EQ(picture.width, 7);

    bytes = patternFile(4, 3);
    bytes[28] = 32;
    write(bytes);
    EXPECT_FALSE(picture.load(path));
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 3);
}

TEST_F(BitmapFile, ReloadingReleasesThePreviousPicture)
{
    // The sanitizer build reports the old array if a load forgets it.
    Bitmap picture;
    write(patternFile(4, 3));
    ASSERT_TRUE(picture.load(path));

    Bytes bad = patternFile(4, 3);
    bad[28] = 8;
    write(bad);
    EXPECT_FALSE(picture.load(path));
    EXPECT_EQ(picture.pixels, nullptr);

    write(patternFile(3, 2));
    ASSERT_TRUE(picture.load(path));
    write(patternFile(5, 4));
    ASSERT_TRUE(picture.load(path));
    EXPECT_EQ(picture.width, 5);
    EXPECT_EQ(picture.pixels[19].blue, patternPixel(4, 3).blue);
}
