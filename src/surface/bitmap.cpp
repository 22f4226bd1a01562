// Reading 24-bit BMP files, from a path or from memory, into a Bitmap.
#include "surface/bitmap.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/regular_file.h"

// The file header (14 bytes) and the smallest information header (40 bytes).
constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t minInfoHeaderSize = 40;
constexpr std::size_t bmpHeaderSize = fileHeaderSize + minInfoHeaderSize;

static std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

static std::uint16_t littleEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Where the bytes of a BMP file come from: a file on disk or a block of memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies exactly count bytes from offset to target; false when they are not all there.
    virtual bool copy(std::uint64_t offset, unsigned char* target, std::size_t count) const = 0;
};

class FileBytes final : public ByteSource {
public:
    explicit FileBytes(const RegularFile& file) : file(file) {}
    std::uint64_t size() const override { return file.size(); }
    bool copy(std::uint64_t offset, unsigned char* target, std::size_t count) const override
    {
        // The size was checked, but the file may have shrunk since.
        return file.readAt(offset, target, count) == static_cast<std::int64_t>(count);
    }

private:
    const RegularFile& file;
};

class MemoryBytes final : public ByteSource {
public:
    MemoryBytes(const unsigned char* data, std::size_t size) : data(data), bytes(size) {}
    std::uint64_t size() const override { return bytes; }
    bool copy(std::uint64_t offset, unsigned char* target, std::size_t count) const override
    {
        if (offset > bytes || count > bytes - offset) return false;
        if (count > 0) std::memcpy(target, data + offset, count);
        return true;
    }

private:
    const unsigned char* data;
    std::uint64_t bytes;
};

// Reads the BMP file that source holds into picture, whose pixels are already released.
static bool decode(Bitmap& picture, const ByteSource& source)
{
    unsigned char header[bmpHeaderSize];
    if (source.size() < bmpHeaderSize || !source.copy(0, header, bmpHeaderSize)) return false;
    if (header[0] != 'B' || header[1] != 'M') return false;

    picture.width = static_cast<std::int32_t>(littleEndian32(header + 18));
    picture.height = static_cast<std::int32_t>(littleEndian32(header + 22));
    const std::int32_t width = picture.width;
    const std::int32_t height = picture.height;
    if (littleEndian16(header + 28) != 24) return false;
    // Top-down files (negative height) and empty pictures are not supported.
    if (width <= 0 || height <= 0 || width > Bitmap::maxSide || height > Bitmap::maxSide) return false;

    // The pixel data starts where the file header says, after the information header,
    // whatever that header's size (editors write 108 and 124 bytes).
    std::uint32_t infoHeaderSize = littleEndian32(header + 14);
    if (infoHeaderSize < minInfoHeaderSize) return false;
    std::uint64_t dataOffset = littleEndian32(header + 10);
    if (dataOffset < fileHeaderSize + std::uint64_t{infoHeaderSize}) return false;

    // Each stored row is 3 * width bytes and width mod 4 padding bytes, which pads it to a
    // multiple of four; the padding after the last row may be missing. The size is checked
    // before anything is allocated; with both sides at most maxSide nothing here overflows.
    std::uint64_t colourBytes = 3 * static_cast<std::uint64_t>(width);
    std::uint64_t rowBytes = colourBytes + static_cast<std::uint64_t>(width % 4);
    std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(height - 1) + colourBytes;
    std::uint64_t size = source.size();
    if (dataOffset > size || needed > size - dataOffset) return false;

    std::unique_ptr<RgbPixel[]> elements;
    std::vector<unsigned char> stored;
    try {
        elements.reset(new RgbPixel[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]);
        stored.resize(static_cast<std::size_t>(rowBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }

    // The first stored row is the bottom row of the picture.
    std::uint64_t offset = dataOffset;
    for (std::int32_t row = height - 1; row >= 0; --row, offset += rowBytes) {
        std::size_t bytes = static_cast<std::size_t>(row > 0 ? rowBytes : colourBytes);
        if (!source.copy(offset, stored.data(), bytes)) return false;
        RgbPixel* target = elements.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        const unsigned char* from = stored.data();
        for (std::int32_t col = 0; col < width; ++col, from += 3) {
            target[col].blue = from[0];
            target[col].green = from[1];
            target[col].red = from[2];
        }
    }

    picture.pixels = elements.release();
    return true;
}

Bitmap::~Bitmap() { delete[] pixels; }

bool Bitmap::load(std::string path)
{
    delete[] pixels;
    pixels = nullptr;
    RegularFile file(path);
    if (!file.isOpen()) return false;
    return decode(*this, FileBytes(file));
}

bool Bitmap::read(const unsigned char* data, std::size_t size)
{
    delete[] pixels;
    pixels = nullptr;
    if (data == nullptr) size = 0;
    return decode(*this, MemoryBytes(data, size));
}
