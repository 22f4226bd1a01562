// File names for a run of saved frames: a pattern with one printf-style %d or %0Nd.
#pragma once

#include <cstdint>
#include <string>

struct FramePattern {
    std::string before;  // the text before the conversion
    int digits = 0;      // %0Nd: at least N digits, zero-padded; %d: 0
    std::string after;   // the text after it
};

// Reads a pattern with exactly one %d or %0Nd (N from 1 to 20) and no other '%', so that
// nothing else in it means anything to printf; false for anything else.
bool parseFramePattern(const std::string& text, FramePattern* pattern);
// The file name of a frame (numbered from 1): what printf makes of the pattern and the number.
std::string framePath(const FramePattern& pattern, long long frame);
// The pattern as it would be written on the command line, for messages.
std::string framePatternText(const FramePattern& pattern);

// A run of frames to write as they are presented (--save-frames A-B:PATTERN).
struct SavedFrameRange {
    std::int64_t first = 0;  // counted from 1
    std::int64_t last = 0;
    FramePattern pattern;
    std::int64_t written = 0;  // frames of the run written so far
};

// A frame to write to a PNG file as it is presented (--save-frame).
struct SavedFrame {
    std::int64_t frame = 0;  // counted from 1
    std::string path;
    bool written = false;
};
