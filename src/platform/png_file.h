// PNG files of pictures in 32-bit 0xAARRGGBB words: one encoder on every home; the decoder of
// files from outside (libspng) where the system has one, the tests' own frames elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes width × height words (pitch in bytes from one row to the next) as a 24-bit RGB PNG;
// the alpha bytes are dropped. The file replaces what was at path only once it is whole on the
// disk (replace_file.h); what is not a regular file is never replaced. False with a reason in
// error when the file cannot be written, and then path is as it was. The loop calls it for
// each frame that --save-frame asks for.
bool writePng(const char* path, const std::uint32_t* words, int width, int height, int pitch, std::string* error);

// The widest and the tallest picture that readPng takes: the frames judged are screens. A
// larger one is refused from its header, before any memory is taken for its pixels.
inline constexpr int pngSideLimit = 8192;

// Whether this build's readPng is made for files from outside (libspng: every chunk's CRC
// checked, every index and length bounded). Where it is not (Windows, whose cross build has no
// such decoder), readPng is for the program's own frames only, and --flash-report-files is
// refused; the browser's build reads no PNG at all.
bool pngReadsOutsideFiles();

// Reads a PNG into opaque 0xFFRRGGBB words, rows packed. The file is opened only when it is a
// regular file (platform/read_file.h): a FIFO, a device or a folder is refused at once. False
// with the reason alone in error (the caller names the file): the system's reason, what is
// there instead of a file, a picture past pngSideLimit, or what is wrong in the PNG (a CRC, a
// palette index past the palette, a file that ends before its picture).
bool readPng(const char* path, std::vector<std::uint32_t>* words, int* width, int* height, std::string* error);
// Decodes a PNG in memory as readPng does, refusing pictures wider or taller than sideLimit.
bool decodePng(const void* bytes, std::size_t size, int sideLimit, std::vector<std::uint32_t>* words, int* width,
               int* height, std::string* error);
