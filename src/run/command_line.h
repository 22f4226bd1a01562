// The command line: options for data, headless runs, scripted frames and keys, and timing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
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
    std::string playLink;       // --play-link: a link whose run to play, empty for none
    std::string printLink;      // --print-link: a replay whose link to print, empty for none
    std::int64_t start = 0;     // --start: the first frame shown of a played replay; 0 for the first
    int speedStep = 0;          // --speed: 2^speedStep times the pace, -3 to 3
    std::string record;         // --record: where to write the run's replay, empty for nowhere
    bool reduceFlashing = false;       // --reduce-flashing: show the smoothed view
    bool reduceFlashingGiven = false;  // --reduce-flashing or --no-reduce-flashing was given
    bool flashReport = false;          // --flash-report: judge the drawn (or shown) frames' flashing
    bool flashReportFiles = false;     // --flash-report-files: judge frames read from PNG files
    SavedFrameRange flashFiles;        // its frames and their file names
    std::string exportPath;     // --export: the video file to write, empty for none
    int exportScale = 0;        // --export-scale: 0 when not given (the video is the frames' size)
    bool quiet = false;         // --quiet: no progress on standard error
    bool help = false;          // --help
    bool version = false;       // --version
    std::vector<std::string> options;  // the options given, by name ("--fps"), in order
    std::vector<std::string> values;   // each one's value as given ("" for one that takes none)
};

// What an option's value must be; each says it in the refusal of a bad one.
enum class ValueKind {
    none,        // no value
    number,      // a whole decimal number from OptionRule::first to OptionRule::last
    name,        // a name that is not empty (a folder, a file)
    videoFile,   // a file name whose ending names a video format (video/video_format.h)
    keyHold,     // KEY@A or KEY@A-B
    frameFile,   // N:FILE
    frameRange,  // A-B:PATTERN
    speed,       // 1/8, 1/4, 1/2, 1, 2, 4 or 8 (or 0.125, 0.25, 0.5)
};

// An option that cannot be given with this one, and the refusal that says why.
struct Exclusion {
    const char* option;
    const char* refusal;
};

// One option and every rule it follows, checked in this order: its value, how often it may be
// given, then, with the whole command line read, the window it needs, the options it cannot go
// with, the only ones it goes with and those it needs one of.
struct OptionRule {
    const char* name;
    const char* shortName = nullptr;  // another spelling ("-h")
    const char* shape = nullptr;      // the value's name in the usage ("N", "DIR")
    const char* help = nullptr;       // its lines in the usage; null: told in another's
    ValueKind kind = ValueKind::none;
    std::int64_t first = 0, last = 0;  // a number's range
    // Given at this value the option changes nothing (--scale 1): it then needs no window and
    // goes with everything; 0 for none.
    std::int64_t plain = 0;
    bool repeatable = false;     // may be given more than once; each value adds up
    bool needsWindow = false;    // refused with --headless
    std::vector<Exclusion> excludes = {};
    std::vector<const char*> onlyWith = {};  // when not empty: no other option goes with it (itself alone: none)
    std::vector<const char*> needsOneOf = {};  // when not empty: one of these must be given with it
    // Puts the value (empty for one that takes none), already of the right form for a number,
    // into the command line; false for a bad one.
    bool (*take)(const std::string& value, std::int64_t number, CommandLine* commandLine) = nullptr;
};

// Every option the program takes, in the order --help lists them.
std::span<const OptionRule> optionTable();
// What the option's value must be, as the refusal of a bad one says it ("a whole number from 1
// to 1000"); empty for one that takes none.
std::string valueForm(const OptionRule& rule);

// Reads the arguments after the program name; false with the reason in error on an unknown
// option, a missing value or a bad one, an option given twice that may be given once, options
// that cannot go together (by the table's rules), an argument that is not an option (also
// after "--", which ends the options), and frames to save after the last that --frames or
// --freeze lets the run reach (--help and --version skip those last three checks). Options take
// their value as the next argument or after '='. Values echoed in the reason are cut to
// echoLength characters.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error);
constexpr std::size_t echoLength = 60;

// True when every frame that --save-frame and --save-frames ask for comes at or before last,
// the run's last frame; otherwise false with the first that does not in error, why (such as
// "--frames 3") saying what ends the run.
bool savedFramesWithin(const CommandLine& commandLine, std::int64_t last, const std::string& why, std::string* error);

// The text of --help: the options, where this home looks for the assets, the keys.
std::string usage();
// Writes it.
void printUsage(std::FILE* stream);
