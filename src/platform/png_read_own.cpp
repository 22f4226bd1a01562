// Reading the program's own PNG files where no decoder for files from outside is at hand
// (Windows): the tests' frames and references, through stb_image, from a regular file.
#include "platform/png_file.h"

#include <stb_image.h>

#include <memory>

#include "platform/read_file.h"

bool pngReadsOutsideFiles() { return false; }

bool decodePng(const void* bytes, std::size_t size, int sideLimit, std::vector<std::uint32_t>* words, int* width,
               int* height, std::string* error)
{
    int columns = 0, rows = 0, channels = 0;
    // stbi_load_from_memory takes an int length, so a larger buffer is refused before the cast
    // could wrap.
    if (size > 0x7FFFFFFF) {
        *error = "too large a file";
        return false;
    }
    // Asking for 3 channels makes stb_image convert any colour type to 8-bit RGB; the unique_ptr
    // frees that buffer on each return.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgb(
        stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &columns, &rows, &channels, 3),
        stbi_image_free);
    // The sides are known only once the whole picture is decoded, so the limit is checked after
    // decoding, not from a header.
    if (rgb == nullptr || columns > sideLimit || rows > sideLimit) {
        *error = rgb == nullptr ? stbi_failure_reason() : "a picture larger than this build reads";
        return false;
    }
    *width = columns;
    *height = rows;
    words->resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const stbi_uc* in = rgb.get();
    // Three bytes become one word: 0x12, 0x34, 0x56 give 0xFF123456.
    for (std::size_t i = 0; i < words->size(); ++i, in += 3) {
        (*words)[i] = 0xFF000000u | static_cast<std::uint32_t>(in[0]) << 16 | static_cast<std::uint32_t>(in[1]) << 8 | in[2];
    }
    return true;
}

bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error)
{
    std::uint64_t size = 0;
    FileHandle file = fileOpenRegular(path, &size, error);
    if (file == noFile) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // A file that shrank since it was opened reads short and is refused; an empty one reaches
    // stb_image, whose reason is given.
    bool read = fileReadAt(file, 0, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
    fileClose(file);
    if (!read) *error = "cannot be read";
    return read && decodePng(bytes.data(), bytes.size(), pngSideLimit, words, width, height, error);
}
