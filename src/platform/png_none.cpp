// PNG files in a build without PNG support (the browser's): every read and write fails with a reason.
#include "platform/png_file.h"

bool writePng(const char*, const std::uint32_t*, int, int, int, std::string* error)
{
    *error = "this build cannot write PNG files";
    return false;
}

bool pngReadsOutsideFiles() { return false; }

bool readPng(const char*, std::vector<std::uint32_t>*, int*, int*, std::string* error)
{
    *error = "this build cannot read PNG files";
    return false;
}

bool decodePng(const void*, std::size_t, int, std::vector<std::uint32_t>*, int*, int*, std::string* error)
{
    *error = "this build cannot read PNG files";
    return false;
}
