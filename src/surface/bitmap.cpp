// Reading 24-bit BMP files into a Bitmap.
#include "surface/bitmap.h"

#include <cstdio>
#include <memory>
#include <vector>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file header (14 bytes) and the information header (40 bytes) before the pixel data.
constexpr int bmpHeaderSize = 54;

static std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

static std::uint16_t littleEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The size of the open file in bytes, or -1 when it cannot be told.
static long fileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    return std::ftell(file);
}

Bitmap::~Bitmap() { delete[] pixels; }

bool Bitmap::load(std::string path)
{
    delete[] pixels;
    pixels = nullptr;

    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;

    unsigned char header[bmpHeaderSize];
    std::size_t headerBytes = std::fread(header, 1, bmpHeaderSize, file.get());
    if (headerBytes < 2 || header[0] != 'B' || header[1] != 'M') return false;
    if (headerBytes < bmpHeaderSize) return false;

    // The offset of the pixel data (byte 10) is not consulted: the data follows the headers.
    width = static_cast<std::int32_t>(littleEndian32(header + 18));
    height = static_cast<std::int32_t>(littleEndian32(header + 22));
    if (littleEndian16(header + 28) != 24) return false;
    // Top-down files (negative height) and empty pictures are not supported.
    if (width <= 0 || height <= 0) return false;

    // Each stored row is 3 * width bytes and width mod 4 padding bytes, which pads it to a
    // multiple of four; the padding after the last row may be missing. The size is checked
    // before anything is allocated. It cannot overflow: rowBytes * height < 2^64.
    std::uint64_t colourBytes = 3 * static_cast<std::uint64_t>(width);
    std::uint64_t rowBytes = colourBytes + static_cast<std::uint64_t>(width % 4);
    std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(height - 1) + colourBytes;
    long size = fileSize(file.get());
    if (size < bmpHeaderSize || needed > static_cast<std::uint64_t>(size - bmpHeaderSize)) return false;
    if (std::fseek(file.get(), bmpHeaderSize, SEEK_SET) != 0) return false;

    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<RgbPixel[]> picture(new RgbPixel[count]);
    std::vector<unsigned char> stored(static_cast<std::size_t>(rowBytes));

    // The first stored row is the bottom row of the picture.
    for (std::int32_t row = height - 1; row >= 0; --row) {
        std::size_t bytes = static_cast<std::size_t>(row > 0 ? rowBytes : colourBytes);
        // The size was checked, but the file may have shrunk since.
        if (std::fread(stored.data(), 1, bytes, file.get()) != bytes) return false;
        RgbPixel* target = picture.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        const unsigned char* source = stored.data();
        for (std::int32_t col = 0; col < width; ++col, source += 3) {
            target[col].blue = source[0];
            target[col].green = source[1];
            target[col].red = source[2];
        }
    }

    pixels = picture.release();
    return true;
}
