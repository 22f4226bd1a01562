// Writing PNG files with stb_image_write; a write replaces the whole file.
#include "platform/png_file.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/replace_file.h"

// Bytes from the encoder, gathered in memory.
static void appendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

bool writePng(const char* path, const std::uint32_t* words, int width, int height, int pitch, std::string* error)
{
    if (path == nullptr || words == nullptr || width <= 0 || height <= 0 || pitch < width * 4 || width > 0x7FFFFFFF / 3) {
        *error = "no picture to write";
        return false;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = words + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch / 4);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(row[x] >> 16);
            *out++ = static_cast<std::uint8_t>(row[x] >> 8);
            *out++ = static_cast<std::uint8_t>(row[x]);
        }
    }
    // The demo's frames hardly compress: the encoder's quickest search makes files within a
    // few thousandths of its slowest, in half the time or less.
    stbi_write_png_compression_level = 1;
    // Into memory first, so that a failed write to the disk comes with the system's reason.
    std::vector<std::uint8_t> png;
    if (stbi_write_png_to_func(appendBytes, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        *error = "cannot encode the picture for " + std::string(path);
        return false;
    }
    // To our own temporary file: the target changes only when the whole picture is on the disk.
    FileReplacement replacement;
    if (!beginReplacing(path, &replacement, error)) return false;
    bool written = std::fwrite(png.data(), 1, png.size(), replacement.file) == png.size();
    if (!written) *error = "cannot write " + replacement.target + ": " + std::strerror(errno);
    return finishReplacing(&replacement, written, error);
}
