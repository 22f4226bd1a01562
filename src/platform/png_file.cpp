// Reading and writing PNG files with libpng's simplified interface (no longjmp); writes replace whole files.
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "platform/replace_file.h"

bool writePng(const char* path, const std::uint32_t* words, int width, int height, int pitch, std::string* error)
{
    if (path == nullptr || words == nullptr || width <= 0 || height <= 0 || pitch < width * 4) {
        *error = "no picture to write";
        return false;
    }
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    png_byte* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = words + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch / 4);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<png_byte>(row[x] >> 16);
            *out++ = static_cast<png_byte>(row[x] >> 8);
            *out++ = static_cast<png_byte>(row[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Into memory first, so that a failed write to the disk comes with the system's reason.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<png_byte> png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), width * 3, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    FileReplacement replacement;
    if (!beginReplacing(path, &replacement, error)) return false;
    bool written = std::fwrite(png.data(), 1, size, replacement.file) == size;
    if (!written) *error = "cannot write " + replacement.target + ": " + std::strerror(errno);
    return finishReplacing(&replacement, written, error);
}

bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (path == nullptr || png_image_begin_read_from_file(&image, path) == 0) {
        *error = path != nullptr ? image.message : "no file name";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    words->resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < words->size(); ++i) {
        (*words)[i] = 0xFF000000u | static_cast<std::uint32_t>(rgb[i * 3]) << 16 |
                      static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    }
    return true;
}
