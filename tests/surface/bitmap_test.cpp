// Loading 24-bit BMP files: row order, byte order, padding, header sizes, and what is refused.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "address_space.h"

#include "surface/bitmap.h"

extern char** environ;

using Bytes = std::vector<unsigned char>;

// Stores value little-endian, low byte first, over bytes[at] to bytes[at + 3] without growing the
// vector, so the four bytes must already exist; 0x12345678 at 10 leaves 78 56 34 12 at offsets 10
// to 13.
static void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The element the test files hold at (col, row), row 0 at the top.
static RgbPixel patternPixel(int col, int row)
{
    // Red is (16 * col + row) cut to eight bits, so it repeats every 16 columns; green repeats
    // every 256 columns. (2, 1) gives red 33, green 102, blue 201.
    return RgbPixel{static_cast<std::uint8_t>(16 * col + row), static_cast<std::uint8_t>(100 + col),
                    static_cast<std::uint8_t>(200 + row)};
}

// A BMP file of the pattern: an information header of infoSize bytes (its fields after the
// first 40 filled with 0xCC), gap bytes of 0xDD, then the pixel data, whose offset the file
// header gives: bottom row first, blue-green-red, each row padded with width mod 4 bytes of
// 0xEE.
static Bytes patternFile(int width, int height, std::uint32_t infoSize = 40, std::uint32_t gap = 0)
{
    // Fourteen bytes of file header and the first 40 of the information header, all zero unless
    // set below, so the fields that are left alone read as 0.
    Bytes bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The data offset at byte 10 counts both headers and the gap: an information header of 124
    // bytes and a gap of 3 give 141.
    put32(bytes, 10, 14 + infoSize + gap);
    // The information header size goes at 14, then the width at 18 and the height at 22, with both
    // sides stored positive.
    put32(bytes, 14, infoSize);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    // One plane at byte 26 and 24 bits per pixel at byte 28.
    bytes[26] = 1;
    bytes[28] = 24;
    // With infoSize 40 this adds nothing; 108 adds 68 bytes of 0xCC after the 40 already there.
    bytes.resize(14 + infoSize, 0xCC);
    bytes.resize(14 + infoSize + gap, 0xDD);
    // The bottom row goes into the file first.
    for (int row = height - 1; row >= 0; --row) {
        for (int col = 0; col < width; ++col) {
            RgbPixel p = patternPixel(col, row);
            bytes.insert(bytes.end(), {p.blue, p.green, p.red});
        }
        // width mod 4 brings each row to a multiple of four, since 3w + (w mod 4) is divisible by
        // 4: width 5 gives 15 + 1 = 16 bytes.
        bytes.insert(bytes.end(), static_cast<std::size_t>(width % 4), 0xEE);
    }
    // The total size is written last, once it is known; 5 x 3 with a 40-byte header gives 54 + 3 *
    // 16 = 102.
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Every test writes to its own path, and TearDown deletes it whether the test passed or failed.
class BitmapFile : public ::testing::Test {
protected:
    // The process id keeps apart the runs of two builds at the same time.
    std::string path = ::testing::TempDir() + "vortan_bitmap_test_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";

    void write(const Bytes& bytes)
    {
        // trunc makes a shorter file replace the whole of the previous contents at the same path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(BitmapFile, FirstStoredTripleIsTheBottomLeftPixelWithItsBytesReversed)
{
    // 2 x 2: each stored row is two triples and two gap bytes.
    Bytes bytes = patternFile(2, 2);
    // With the default 40-byte header and no gap, the pixel data begins at 54: here the bottom row
    // comes first, then the top row, eight bytes each.
    const unsigned char stored[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    std::memcpy(bytes.data() + 54, stored, sizeof stored);
    write(bytes);
    Bitmap picture;
    ASSERT_TRUE(picture.load(path));
    // Each stored triple is blue, green, red, so the stored 7, 8, 9 at the start of the second
    // (top) row becomes red 9, green 8, blue 7 at index 0.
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
    std::uint32_t infoSize;
    std::uint32_t gap;
};

// Each layout overwrites the same file, and a fresh Bitmap loads it.
TEST_F(BitmapFile, ReadsEveryRowWidthAndSkipsItsPadding)
{
    // Widths 1 to 5 cover all four padding counts; the pixel data starts where the file
    // header says: right after an information header of 40, 108 or 124 bytes, or after a
    // gap (a palette, say) that is not part of the picture.
    const Layout layouts[] = {{1, 1, 40, 0},   {2, 2, 40, 0},   {3, 2, 40, 0},   {4, 3, 40, 0},
                              {5, 2, 40, 0},   {7, 5, 40, 0},   {3, 4, 108, 0},  {5, 3, 124, 0},
                              {6, 2, 40, 1024}, {7, 3, 124, 3}, {16384, 1, 40, 0}, {1, 16384, 124, 0}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.width << " x " << layout.height << ", information header "
                                        << layout.infoSize << ", gap " << layout.gap);
        write(patternFile(layout.width, layout.height, layout.infoSize, layout.gap));
        Bitmap picture;
        ASSERT_TRUE(picture.load(path));
        ASSERT_EQ(picture.width, layout.width);
        ASSERT_EQ(picture.height, layout.height);
        for (int row = 0; row < layout.height; ++row) {
            for (int col = 0; col < layout.width; ++col) {
                // Pixels come out row-major with the top row first, at index row * width + col.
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
    // A 3 x 2 file is 54 + 2 * 12 = 78 bytes; dropping 3 removes only the padding of the top row,
    // which is stored last.
    bytes.resize(bytes.size() - 3);
    write(bytes);
    Bitmap picture;
    ASSERT_TRUE(picture.load(path));
    // pixels[5] is (2, 1), the last pixel of the bottom row.
    EXPECT_EQ(picture.pixels[5].red, patternPixel(2, 1).red);
}

// The name labels the trace; spoil changes a fresh copy of patternFile(5, 3) in place.
struct RefusedFile {
    const char* name;
    std::function<void(Bytes&)> spoil;
};

// Spoilt versions of patternFile(5, 3), each of which must be refused.
static const std::vector<RefusedFile>& refusedFiles()
{
    // Built once and shared by the refusal test and the memory test. The offsets the cases touch
    // are 1 (second signature byte), 10 (data offset), 14 (information header size), 18 and 22
    // (sides) and 28 (bits per pixel). In numbers, the 102-byte file cut by 2 loses its last
    // padding byte and one colour byte, and offset 56 leaves 46 bytes where three rows need at
    // least 47.
    static const std::vector<RefusedFile> cases = {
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
        // The offset of the pixel data must lie after the headers and inside the file.
        {"data offset inside the information header", [](Bytes& b) { put32(b, 10, 53); }},
        {"data offset 0", [](Bytes& b) { put32(b, 10, 0); }},
        {"data offset inside a 108-byte header", [](Bytes& b) { put32(b, 14, 108); }},
        {"data offset past the end", [](Bytes& b) { put32(b, 10, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"data offset at the end", [](Bytes& b) { put32(b, 10, static_cast<std::uint32_t>(b.size())); }},
        {"data offset 2^32 - 1", [](Bytes& b) { put32(b, 10, 0xffffffff); }},
        {"pixel data short after a later offset", [](Bytes& b) { put32(b, 10, 56); }},
        {"information header of 12 bytes", [](Bytes& b) { put32(b, 14, 12); }},
        {"information header of 2^32 - 1 bytes", [](Bytes& b) { put32(b, 14, 0xffffffff); }},
    };
    return cases;
}

TEST_F(BitmapFile, RefusesWhatItCannotHoldWithFalseAndNoPixels)
{
    for (const RefusedFile& refused : refusedFiles()) {
        SCOPED_TRACE(refused.name);
        // The file is rebuilt for each case, so no two spoilings combine.
        Bytes bytes = patternFile(5, 3);  // last row: 15 colour bytes and 1 padding byte
        refused.spoil(bytes);
        write(bytes);
        Bitmap picture;
        EXPECT_FALSE(picture.load(path));
        // A refused load must leave no pixel array behind.
        EXPECT_EQ(picture.pixels, nullptr);
    }
}

TEST_F(BitmapFile, KeepsOrTakesTheSizeAsTheFailingStepLeavesIt)
{
    Bitmap picture;
    picture.width = 7;
    picture.height = 9;
    // The missing file fails before any header is read, so the size set above remains.
    EXPECT_FALSE(picture.load(path + ".missing"));
    EXPECT_EQ(picture.width, 7);
    EXPECT_EQ(picture.height, 9);

    Bytes bytes = patternFile(4, 3);
    bytes[0] = 'X';
    write(bytes);
    EXPECT_FALSE(picture.load(path));
    // A bad signature also leaves the earlier size.
    EXPECT_EQ(picture.width, 7);

    bytes = patternFile(4, 3);
    bytes[28] = 32;
    write(bytes);
    EXPECT_FALSE(picture.load(path));
    // The 32-bit file has its width and height taken before the bit depth refuses it, so its 4 x 3
    // replaces 7 x 9.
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
    // A failed load also drops the pixels that an earlier successful load left.
    EXPECT_EQ(picture.pixels, nullptr);

    write(patternFile(3, 2));
    ASSERT_TRUE(picture.load(path));
    write(patternFile(5, 4));
    ASSERT_TRUE(picture.load(path));
    EXPECT_EQ(picture.width, 5);
    // Index 19 is 3 * 5 + 4, the bottom-right pixel of the 5 x 4 picture.
    EXPECT_EQ(picture.pixels[19].blue, patternPixel(4, 3).blue);
}

TEST_F(BitmapFile, ReadingFromMemoryGivesWhatLoadingTheFileGives)
{
    std::vector<Bytes> files = {patternFile(5, 3), patternFile(4, 2, 124, 7), patternFile(1, 6, 108)};
    // The refused files go in as well, so the two entry points must agree on failure, not only on
    // success.
    for (const RefusedFile& refused : refusedFiles()) {
        files.push_back(patternFile(5, 3));
        refused.spoil(files.back());
    }
    for (const Bytes& bytes : files) {
        // The trace shows at most the first 30 bytes; min covers the empty and two-byte files.
        SCOPED_TRACE(testing::PrintToString(Bytes(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 30))));
        write(bytes);
        Bitmap fromFile;
        Bitmap fromMemory;
        bool loaded = fromFile.load(path);
        EXPECT_EQ(fromMemory.read(bytes.data(), bytes.size()), loaded);
        EXPECT_EQ(fromMemory.width, fromFile.width);
        EXPECT_EQ(fromMemory.height, fromFile.height);
        // An ASSERT, so memcmp below never runs on a null array.
        ASSERT_EQ(fromMemory.pixels == nullptr, fromFile.pixels == nullptr);
        if (loaded) {
            std::size_t bytesOfPixels = sizeof(RgbPixel) * static_cast<std::size_t>(fromFile.width * fromFile.height);
            EXPECT_EQ(std::memcmp(fromMemory.pixels, fromFile.pixels, bytesOfPixels), 0);
        }
    }
    Bitmap empty;
    // A null pointer with length 0 must be refused.
    EXPECT_FALSE(empty.read(nullptr, 0));
}

// A 5 x 3 picture that ImageMagick 6.9 wrote with "convert picture.ppm bmp:picture.bmp":
// a 124-byte information header and the pixel data at byte 138.
static const unsigned char editorFile[] = {
    0x42, 0x4d, 0xba, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8a, 0x00, 0x00, 0x00, 0x7c, 0x00, 0x00, 0x00, 0x05,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
    0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x42, 0x47, 0x52, 0x73, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x09, 0x09, 0x46, 0x50, 0x5a, 0x28, 0x32, 0x3c, 0x0a, 0x14,
    0x1e, 0x00, 0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0x32, 0x64, 0xc8, 0xff, 0xff, 0xff, 0x00, 0x00,
    0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0x1e, 0x14, 0x0a, 0x3c, 0x32, 0x28, 0x00};

TEST_F(BitmapFile, ReadsAPictureThatAnImageEditorWrote)
{
    // The picture it was made from, top row first, as red, green, blue.
    const RgbPixel expected[15] = {{255, 0, 0}, {0, 255, 0},  {0, 0, 255},    {10, 20, 30},    {40, 50, 60},
                                   {1, 2, 3},   {4, 5, 6},    {7, 8, 9},      {200, 100, 50},  {255, 255, 255},
                                   {0, 0, 0},   {9, 9, 9},    {90, 80, 70},   {60, 50, 40},    {30, 20, 10}};
    write(Bytes(std::begin(editorFile), std::end(editorFile)));
    Bitmap picture;
    ASSERT_TRUE(picture.load(path));
    ASSERT_EQ(picture.width, 5);
    ASSERT_EQ(picture.height, 3);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(picture.pixels[i].red, expected[i].red) << i;
        EXPECT_EQ(picture.pixels[i].green, expected[i].green) << i;
        EXPECT_EQ(picture.pixels[i].blue, expected[i].blue) << i;
    }
}

// Runs /usr/bin/convert with the arguments; true when it ran and succeeded.
static bool convert(std::vector<std::string> arguments)
{
    // argv wants char*, so it points into strings this function owns: program for argv[0], and the
    // arguments taken by value.
    std::string program = "/usr/bin/convert";
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null; its standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    // waitpid runs only if the spawn succeeded, and a failure in either leaves ran false.
    bool ran = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
               waitpid(child, &status, 0) == child;
    posix_spawn_file_actions_destroy(&actions);
    // Only a normal exit with status 0 counts as success; a child killed by a signal does not.
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(BitmapFile, ReadsEveryPixelOfPicturesThatImageMagickWrites)
{
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    struct Written {
        const char* format;        // convert's output format
        std::uint32_t infoSize;  // the information header that it writes
    };
    // The expected header sizes are checked against each written file below.
    const Written formats[] = {{"BMP3", 40}, {"bmp", 124}};
    const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {5, 3}, {6, 4}, {7, 5}, {64, 2}};
    std::string ppm = path + ".ppm";
    for (const auto& size : sizes) {
        int width = size[0];
        int height = size[1];
        std::ofstream out(ppm, std::ios::binary | std::ios::trunc);
        // A binary PPM: the magic, the sides, a maximum of 255, then red-green-blue bytes with the
        // top row first.
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                RgbPixel p = patternPixel(col, row);
                out.put(static_cast<char>(p.red)).put(static_cast<char>(p.green)).put(static_cast<char>(p.blue));
            }
        }
        // Closing flushes the file before convert reads it.
        out.close();
        for (const Written& written : formats) {
            SCOPED_TRACE(testing::Message() << written.format << " " << width << " x " << height);
            ASSERT_TRUE(convert({ppm, "-type", "TrueColor", std::string(written.format) + ":" + path}));
            std::ifstream in(path, std::ios::binary);
            Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The file is what this case is about: a 24-bit picture after a header of that size.
            ASSERT_GE(bytes.size(), 54u);
            // The low 16 bits of the information header size, little-endian.
            ASSERT_EQ(bytes[14] | bytes[15] << 8, static_cast<int>(written.infoSize));
            // Without 24 bits per pixel the case would not test this loader.
            ASSERT_EQ(bytes[28], 24);
            Bitmap picture;
            ASSERT_TRUE(picture.load(path));
            ASSERT_EQ(picture.width, width);
            ASSERT_EQ(picture.height, height);
            for (int row = 0; row < height; ++row) {
                for (int col = 0; col < width; ++col) {
                    RgbPixel got = picture.pixels[row * width + col];
                    RgbPixel want = patternPixel(col, row);
                    ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue)
                        << "pixel (" << col << ", " << row << ")";
                }
            }
        }
    }
    std::remove(ppm.c_str());
}

TEST_F(BitmapFile, SidesOverTheLargestAreRefusedEvenWhenTheFileHoldsThem)
{
    // 16384 x 1 and 1 x 16384 are read (see ReadsEveryRowWidthAndSkipsItsPadding).
    const int sizes[][2] = {{Bitmap::maxSide + 1, 1}, {1, Bitmap::maxSide + 1}, {Bitmap::maxSide + 1, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        write(patternFile(size[0], size[1]));
        Bitmap picture;
        EXPECT_FALSE(picture.load(path));
        EXPECT_EQ(picture.pixels, nullptr);
    }
}

TEST_F(BitmapFile, HonestHeaderOfAPictureTooBigForTheDemoIsRefusedBeforeAllocating)
{
    // 120000 x 120000 with all its pixel data: 43 GB, as a sparse file.
    Bytes header = patternFile(1, 1);
    // Drops the 1 x 1 pixel data so that only the header is left.
    header.resize(54);
    put32(header, 18, 120000);
    put32(header, 22, 120000);
    write(header);
    // 120000 is a multiple of 4, so the rows have no padding: 54 + 360000 * 120000 =
    // 43,200,000,054 bytes, and truncate grows the file without writing them.
    ASSERT_EQ(truncate(path.c_str(), 54 + 360000LL * 120000), 0);
    Bitmap picture;
    EXPECT_FALSE(picture.load(path));
    EXPECT_EQ(picture.pixels, nullptr);
}

TEST_F(BitmapFile, PictureWhoseElementsCannotBeAllocatedIsRefused)
{
    if (addressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    // The largest picture the demo takes, 805 MB of elements, as a sparse file; loaded in a
    // child whose address space has room for 256 MB more than it uses.
    Bytes header = patternFile(1, 1);
    header.resize(54);
    put32(header, 18, Bitmap::maxSide);
    put32(header, 22, Bitmap::maxSide);
    write(header);
    // 3LL keeps the product in 64 bits.
    ASSERT_EQ(truncate(path.c_str(), 54 + 3LL * Bitmap::maxSide * Bitmap::maxSide), 0);
    // 256u << 20 is 268,435,456 bytes. The lambda's result codes the outcome: 0 refused with no
    // pixels, 1 loaded, 2 refused with pixels left.
    int status = runWithAddressSpaceRoom(256u << 20, [&] {
        Bitmap picture;
        bool loaded = picture.load(path);
        return loaded ? 1 : picture.pixels != nullptr ? 2 : 0;
    });
    // The assertion takes a negative status to mean the child ended some other way.
    ASSERT_GE(status, 0) << "the child did not exit by itself";
    EXPECT_EQ(status, 0) << "1: loaded, 2: pixels left, 3: no limit";
}

TEST(BitmapPath, WhatIsNotARegularFileIsRefusedWithoutReading)
{
    std::string fifo = ::testing::TempDir() + "vortan_bitmap_test_fifo_" + std::to_string(getpid());
    // Clears a leftover path so that mkfifo can create it.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"), ::testing::TempDir()}) {
        SCOPED_TRACE(path);
        Bitmap picture;
        // The load runs on its own thread, so an open that blocks on a FIFO with no writer cannot
        // hang the test; it gets 20 seconds.
        auto loaded = std::async(std::launch::async, [&] { return picture.load(path); });
        if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the load is waiting for a writer";
            // Lets it go: a writer that comes and goes leaves it an empty FIFO.
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // get waits for the load, even after the FIFO has been opened to release it.
        EXPECT_FALSE(loaded.get());
        EXPECT_EQ(picture.pixels, nullptr);
    }
    std::remove(fifo.c_str());
}
