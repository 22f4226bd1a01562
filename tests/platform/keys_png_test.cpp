// The key table and PNG files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/keys.h"
#include "platform/png_file.h"

// Codes must rise strictly, so the table is sorted by code, and since previous starts at 0 each
// code lies between 1 and 255.
TEST(KeyTable, NamesAndNumbersAreUniqueAndInOrder)
{
    std::set<std::string> names;
    int previous = 0;
    for (int i = 0; i < keyNameCount; ++i) {
        EXPECT_TRUE(names.insert(keyNames[i].name).second) << keyNames[i].name;
        EXPECT_GT(keyNames[i].code, previous) << keyNames[i].name;
        EXPECT_LT(keyNames[i].code, 256);
        previous = keyNames[i].code;
        // Each name must map to its code and back, so neither lookup may return another entry with
        // the same name or code.
        EXPECT_EQ(keyCodeOfName(keyNames[i].name), keyNames[i].code);
        EXPECT_STREQ(keyNameOfCode(keyNames[i].code), keyNames[i].name);
    }
    EXPECT_GE(keyNameCount, 100) << "the whole standard keyboard";
}

// The lowercase and mixed-case rows show that names match case-insensitively; prefixes, longer
// words, empty text and numeric spellings all give 0.
TEST(KeyTable, NumbersFollowThePcKeyboardNumbering)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"R", 0x13}, {"SPACE", 0x39}, {"UP", 0xC8}, {"DOWN", 0xD0}, {"space", 0x39}, {"Up", 0xC8},
        {"ESCAPE", 0x01}, {"A", 0x1E}, {"Z", 0x2C}, {"1", 0x02}, {"0", 0x0B}, {"F1", 0x3B},
        {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58}, {"LSHIFT", 0x2A}, {"RCONTROL", 0x9D},
        {"NUMPAD0", 0x52}, {"NUMPADENTER", 0x9C}, {"LEFT", 0xCB}, {"DELETE", 0xD3},
        {"", 0}, {"SPAC", 0}, {"SPACEBAR", 0}, {"0x39", 0},
    };
    for (const auto& key : cases) EXPECT_EQ(keyCodeOfName(key.name), key.code) << key.name;
    EXPECT_EQ(keyCodeOfName(nullptr), 0);
    EXPECT_EQ(keyNameOfCode(0), nullptr);
    // Zero and 0x54, which no entry uses, both have no name.
    EXPECT_EQ(keyNameOfCode(0x54), nullptr);
}

struct PngFile : testing::Test {
    // The process id in the file name keeps test runs from sharing a file; TearDown runs even
    // after a failed ASSERT, so the file is removed either way.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vortan-png-test-" + std::to_string(::getpid()) + ".png")).string();
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(PngFile, WritesTheRowsWithoutTheirPaddingAndDropsAlpha)
{
    // A pitch of 20 bytes is 5 words, so words 3 and 4 of each row are padding and must not reach
    // the file.
    const int width = 3, height = 2, pitch = 20;  // 5 words a row, 2 of them padding
    const std::uint32_t words[10] = {
        0xFF112233, 0x00445566, 0x80778899, 0xDEADBEEF, 0xDEADBEEF,
        0xFFFFFFFF, 0xFF000000, 0x01020304, 0xDEADBEEF, 0xDEADBEEF,
    };
    std::string error;
    ASSERT_TRUE(writePng(path.c_str(), words, width, height, pitch, &error)) << error;
    std::vector<std::uint32_t> read;
    int readWidth = 0, readHeight = 0;
    ASSERT_TRUE(readPng(path.c_str(), &read, &readWidth, &readHeight, &error)) << error;
    EXPECT_EQ(readWidth, 3);
    EXPECT_EQ(readHeight, 2);
    // The result comes back packed at width * height = 6 words with alpha forced to 0xFF and the
    // low 24 bits kept, so 0x00445566 reads back as 0xFF445566.
    EXPECT_EQ(read, (std::vector<std::uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFFFFFFFF, 0xFF000000,
                                                 0xFF020304}));
}

TEST_F(PngFile, FailuresComeBackWithAReason)
{
    std::uint32_t word = 0;
    std::string error;
    // The refused cases: a folder that does not exist, a pitch of 2 bytes for a 4-byte row, and
    // null pixels; the error text is checked only for the first write and the first read.
    EXPECT_FALSE(writePng("/nonexistent-folder/frame.png", &word, 1, 1, 4, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(writePng(path.c_str(), &word, 1, 1, 2, &error)) << "a pitch shorter than a row";
    EXPECT_FALSE(writePng(path.c_str(), nullptr, 1, 1, 4, &error));
    std::vector<std::uint32_t> read;
    int width = 0, height = 0;
    error.clear();
    EXPECT_FALSE(readPng("/nonexistent-folder/frame.png", &read, &width, &height, &error));
    EXPECT_FALSE(error.empty());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A short file that is not a valid image must fail to read rather than yield pixels.
    std::fputs("\x89PNG but not really", file);
    std::fclose(file);
    EXPECT_FALSE(readPng(path.c_str(), &read, &width, &height, &error));
}
