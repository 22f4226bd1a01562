// Pictures read back from PNG files, for comparing frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as 0xRRGGBB words, top row first; empty (0 x 0) when the file cannot be read.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

PngPicture readPng(const std::string& path);
