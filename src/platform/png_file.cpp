// Reading and writing PNG files with stb_image_write and stb_image; writes replace whole files.
#include "platform/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <memory>

#include "platform/replace_file.h"

// Bytes from the encoder into our temporary file; a short write is remembered.
struct PngSink {
    std::FILE* file;
    bool good;
};

static void writeBytes(void* context, void* data, int size)
{
    auto* sink = static_cast<PngSink*>(context);
    if (sink->good && std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size)) {
        sink->good = false;
    }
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
    FileReplacement replacement;
    if (!beginReplacing(path, &replacement, error)) return false;
    // The demo's frames hardly compress: the encoder's quickest search makes files within a
    // few thousandths of its slowest, in half the time or less.
    stbi_write_png_compression_level = 1;
    // To our own temporary file: the target changes only when the whole picture is on the disk.
    PngSink sink{replacement.file, true};
    bool written = stbi_write_png_to_func(writeBytes, &sink, width, height, 3, rgb.data(), width * 3) != 0 && sink.good;
    if (!written) *error = "cannot encode or write the picture to " + replacement.temporary;
    return finishReplacing(&replacement, written, error);
}

bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error)
{
    if (path == nullptr) {
        *error = "no file name";
        return false;
    }
    int columns = 0;
    int rows = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgb(stbi_load(path, &columns, &rows, &channels, 3), stbi_image_free);
    if (rgb == nullptr) {
        *error = std::string(path) + ": " + stbi_failure_reason();
        return false;
    }
    *width = columns;
    *height = rows;
    words->resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const stbi_uc* in = rgb.get();
    for (std::size_t i = 0; i < words->size(); ++i, in += 3) {
        (*words)[i] = 0xFF000000u | static_cast<std::uint32_t>(in[0]) << 16 | static_cast<std::uint32_t>(in[1]) << 8 | in[2];
    }
    return true;
}
