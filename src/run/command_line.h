// The command line: options for data, headless runs, scripted frames and keys, and timing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "saved_frames/frame_pattern.h"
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
// option, a missing value or a bad one, an option given twice that may be given once, options
// that cannot go together, and frames to save after the last that --frames or --freeze lets
// the run reach (--help and --version skip those last two checks). Options take their value
// as the next argument or after '='.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error);

// True when every frame that --save-frame and --save-frames ask for comes at or before last,
// the run's last frame; otherwise false with the first that does not in error, why (such as
// "--frames 3") saying what ends the run.
bool savedFramesWithin(const CommandLine& commandLine, std::int64_t last, const std::string& why, std::string* error);

// The options' part of --help.
extern const char usageText[];
// Writes the text of --help: the options, where this home looks for the assets, the keys.
void printUsage(std::FILE* stream);
