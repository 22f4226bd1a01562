// PNG files of pictures in 32-bit 0xAARRGGBB words, the same encoder and decoder on every home.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width × height words (pitch in bytes from one row to the next) as a 24-bit RGB PNG;
// the alpha bytes are dropped. The file replaces what was at path only once it is whole on the
// disk (replace_file.h); what is not a regular file is never replaced. False with a reason in
// error when the file cannot be written, and then path is as it was. The loop calls it for
// each frame that --save-frame asks for.
bool writePng(const char* path, const std::uint32_t* words, int width, int height, int pitch, std::string* error);

// Reads any PNG into opaque 0xFFRRGGBB words, rows packed, for comparisons with references.
// False with a reason in error when the file cannot be read.
bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error);
