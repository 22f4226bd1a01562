// Reading PNG files for the tests, through the platform's reader.
#include "picture.h"

#include "platform/png_file.h"

PngPicture readPng(const std::string& path)
{
    PngPicture picture;
    std::string error;
    if (!readPng(path.c_str(), &picture.pixels, &picture.width, &picture.height, &error)) return PngPicture{};
    for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFFu;
    return picture;
}
