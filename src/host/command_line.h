// The command line: options for data, headless runs, scripted frames and keys, and timing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/engine.h"
#include "host/frame_pattern.h"
#include "host/input.h"

struct CommandLine {
    std::string dataDirectory;  // --data: empty means the working directory
    bool headless = false;      // --headless
    std::int64_t frames = 0;    // --frames: 0 means until the window is closed
    std::int64_t freeze = 0;    // --freeze: 0 means never
    std::vector<KeyHold> holds;              // --hold, in the order given
    std::vector<SavedFrame> savedFrames;     // --save-frame, in the order given
    bool bench = false;         // --bench
    std::vector<SavedFrameRange> savedRanges;  // --save-frames, in the order given
    int fps = 0;                // --fps: 0 means unpaced
    int scale = 1;              // --scale
    bool fullScreen = false;    // --fullscreen
    std::string play;           // --play: a replay to play, empty for none
    std::string record;         // --record: where to write the run's replay, empty for nowhere
    bool reduceFlashing = false;       // --reduce-flashing: show the smoothed view
    bool reduceFlashingGiven = false;  // --reduce-flashing or --no-reduce-flashing was given
    bool flashReport = false;          // --flash-report: judge the drawn (or shown) frames' flashing
    bool flashReportFiles = false;     // --flash-report-files: judge frames read from PNG files
    SavedFrameRange flashFiles;        // its frames and their file names
    bool help = false;          // --help
    bool version = false;       // --version
    std::vector<std::string> options;  // the options given, by name ("--fps"), in order
};

// Reads the arguments after the program name; false with the reason in error on an unknown
// option, a missing value or a bad one. Options take their value as the next argument or
// after '='.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error);

// The text of --help.
extern const char usageText[];
