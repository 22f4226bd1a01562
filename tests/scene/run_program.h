// Runs the vortan program from a test and reads back what it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProgramResult {
    int exitStatus = -1;  // the process's exit status, or -1 when it did not exit normally
    std::string errorOutput;
};

// Runs the program with the given arguments, standard output discarded and standard error kept.
ProgramResult runProgram(const std::vector<std::string>& arguments);

// A picture read from a PNG file as 0xRRGGBB words, top row first; empty when unreadable.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

PngPicture readPng(const std::string& path);

// A folder of its own under the system's temporary folder, removed with the object.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
