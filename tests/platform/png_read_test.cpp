// Reading PNG files from outside: small files made chunk by chunk, each with one fault, refused
// with a reason that says what is wrong; pictures past the size limit refused from their header;
// what is not a regular file refused at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "program_run.h"

// PNG's CRC-32 and zlib's Adler-32, bit by bit: the fixtures are a few hundred bytes.
static std::uint32_t crc32Of(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static std::string bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8), static_cast<char>(value)};
}

static std::string chunk(const std::string& type, const std::string& data)
{
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32Of(type + data));
}

// A zlib stream of stored (uncompressed) blocks.
static std::string zlibStored(const std::string& raw)
{
    std::string out = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    do {
        std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out += raw.substr(at, length);
        at += length;
    } while (at < raw.size());
    return out + bigEndian(b << 16 | a);
}

static const std::string signature("\x89PNG\r\n\x1a\n", 8);

static std::string header(std::uint32_t width, std::uint32_t height, int colourType, int depth = 8)
{
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0});
}

// A 2x2 picture: red, green / blue, white, each row after its filter byte (none).
static const std::string rgbRows = std::string("\0\xff\0\0\0\xff\0", 7) + std::string("\0\0\0\xff", 4) + "\xff\xff\xff";
static const std::vector<std::uint32_t> rgbWords = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

static std::string rgbPng() { return signature + header(2, 2, 2) + chunk("IDAT", zlibStored(rgbRows)) + chunk("IEND", ""); }

struct PngCase {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: read as rgbWords
};

static std::vector<PngCase> pngCases()
{
    std::string good = rgbPng();
    std::string badCrc = good, badDataCrc = good, badPixel = good;
    badCrc[good.find("IDAT") - 5] ^= 0x01;              // the last byte of the header's CRC
    badDataCrc[good.find("IEND") - 5] ^= 0x01;          // the last byte of the data's CRC
    badPixel[good.find("IDAT") + 4 + 7 + 1] ^= 0x01;    // a pixel's byte, its chunk's CRC left as it was
    std::string idat = zlibStored(rgbRows);
    // Palette of two colours, pixels 0, 1 / 1, 5: index 5 lies past it.
    std::string palette = signature + header(2, 2, 3) + chunk("PLTE", std::string("\xff\0\0\0\xff\0", 6)) +
                          chunk("IDAT", zlibStored(std::string("\0\0\1\0\1\5", 6))) + chunk("IEND", "");
    // The same picture in four palette colours of two bits each: indices 0, 1 / 2, 3.
    std::string twoBits = signature + header(2, 2, 3, 2) + chunk("PLTE", std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12)) +
                          chunk("IDAT", zlibStored(std::string("\0\x10\0\xb0", 4))) + chunk("IEND", "");
    std::string huge = signature + header(10000, 10000, 2) + chunk("IDAT", zlibStored(std::string(30001, '\0'))) + chunk("IEND", "");
    std::string wide = signature + header(8193, 1, 2) + chunk("IDAT", zlibStored(std::string(8193 * 3 + 1, '\0'))) + chunk("IEND", "");
    return {
        {"a whole picture", good, ""},
        {"an empty first IDAT chunk", signature + header(2, 2, 2) + chunk("IDAT", "") + chunk("IDAT", idat) + chunk("IEND", ""), ""},
        {"two-bit palette colours", twoBits, ""},
        {"a palette index past the palette", palette, "a pixel's colour index lies past the end of the palette"},
        {"a header whose CRC does not match", badCrc, "a chunk's CRC does not match its bytes: the file is damaged"},
        {"data whose CRC does not match", badDataCrc, "a chunk's CRC does not match its bytes: the file is damaged"},
        {"a pixel changed", badPixel, "its picture's compressed data is damaged (IDAT stream error)"},
        {"cut in its picture's data", good.substr(0, good.find("IDAT") + 12), "the file ends before its picture does: it is cut short"},
        {"cut after its picture's data", good.substr(0, good.find("IEND") - 4), "the file ends before its picture does: it is cut short"},
        {"cut in its header", good.substr(0, 20), "the file ends before its picture does: it is cut short"},
        {"only the signature", signature, "the file ends before its picture does: it is cut short"},
        {"not a PNG", "GIF89a and more bytes after it", "not a PNG file: it does not begin with PNG's 8-byte signature"},
        {"empty", "", "the file is empty"},
        {"10000x10000", huge, "a picture of 10000x10000 pixels: frames of at most 8192x8192 are read"},
        {"one pixel too wide", wide, "a picture of 8193x1 pixels: frames of at most 8192x8192 are read"},
    };
}

TEST(PngRead, EachFaultIsNamedAndAWholePictureIsRead)
{
    ASSERT_TRUE(pngReadsOutsideFiles());
    ScratchFolder scratch;
    for (const PngCase& test : pngCases()) {
        std::string path = scratch.path + "/frame.png";
        std::ofstream(path, std::ios::binary) << test.bytes;
        std::vector<std::uint32_t> words;
        int width = 0, height = 0;
        std::string error;
        bool read = readPng(path.c_str(), &words, &width, &height, &error);
        std::string expected = test.reason;
        EXPECT_EQ(read, expected.empty()) << test.name << ": " << error;
        EXPECT_EQ(error, expected) << test.name;
        if (expected.empty()) {
            EXPECT_EQ(width, 2) << test.name;
            EXPECT_EQ(height, 2) << test.name;
            EXPECT_EQ(words, rgbWords) << test.name;
        }
        // The same bytes from memory, as the fuzz target reads them.
        std::string fromMemory;
        EXPECT_EQ(decodePng(test.bytes.data(), test.bytes.size(), pngSideLimit, &words, &width, &height, &fromMemory), read)
            << test.name;
        EXPECT_EQ(fromMemory, expected) << test.name;
    }
}

// A picture as large as allowed is read.
TEST(PngRead, APictureOfTheLargestWidthIsRead)
{
    std::string rows;
    for (int y = 0; y < 2; ++y) rows += '\0' + std::string(pngSideLimit * 3, static_cast<char>(0x40 * (y + 1)));
    std::string bytes = signature + header(pngSideLimit, 2, 2) + chunk("IDAT", zlibStored(rows)) + chunk("IEND", "");
    std::vector<std::uint32_t> words;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), pngSideLimit, &words, &width, &height, &error)) << error;
    EXPECT_EQ(width, pngSideLimit);
    EXPECT_EQ(words.back(), 0xFF808080u);
}

// What is not a regular file is refused at once with what it is; a missing one with the
// system's reason.
TEST(PngRead, WhatIsNotARegularFileIsRefusedAtOnce)
{
    ScratchFolder scratch;
    std::string fifo = scratch.path + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file but a FIFO"},
        {scratch.path, "not a regular file but a directory"},
        {"/dev/zero", "not a regular file but a character device"},
        {scratch.path + "/none.png", "No such file or directory"},
    };
    for (const auto& test : cases) {
        std::vector<std::uint32_t> words;
        int width = 0, height = 0;
        std::string error;
        EXPECT_FALSE(readPng(test.path.c_str(), &words, &width, &height, &error)) << test.path;
        EXPECT_EQ(error, test.reason) << test.path;
    }
}
