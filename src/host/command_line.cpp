// Parsing the command line into options; every value is checked before anything starts.
#include "host/command_line.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/keys.h"

const char usageText[] =
    "Usage: vortan [options]\n"
    "Runs the Vortan demo in a 640x480 window until the window is closed.\n"
    "\n"
    "Options:\n"
    "  --data DIR           read the assets (img/, mesh/) from DIR\n"
    "  --headless           run without a window or a display\n"
    "  --frames N           close after N frames have been presented\n"
    "  --freeze N           draw no frame after frame N; the window keeps it until closed\n"
    "  --hold KEY@A[-B]     hold KEY during frames A to B (from 1); may be repeated\n"
    "  --save-frame N:FILE  write frame N as presented to FILE (24-bit PNG); may be repeated\n"
    "  --save-frames A-B:PATTERN\n"
    "                       write frames A to B, each to PATTERN with its number put in for\n"
    "                       the one %d or %0Nd (frames/%04d.png); may be repeated\n"
    "  --fps N              draw at most N frames a second (1 to 1000); unpaced by default\n"
    "  --scale N            a window N times as large (1 to 8), each pixel an N x N block\n"
    "  --fullscreen         cover the screen, the picture enlarged as far as it fits; Escape ends\n"
    "  --bench              print the frame rate and the mean time of each phase at the end\n"
    "  --record FILE        write the run's keys and its frames' checksums to FILE as a replay\n"
    "  --play FILE          play the replay in FILE: its keys, each frame checked against it\n"
    "  --reduce-flashing    show a smoothed view that flashes less (60 frames a second\n"
    "                       in a window unless --fps says otherwise); --no-reduce-flashing\n"
    "                       shows the frames as drawn whatever the system's settings ask\n"
    "  --flash-report       without a window, judge the frames asked for (--frames, --hold,\n"
    "                       --play) for flashing as shown at --fps (60) and --scale (1):\n"
    "                       status 0 when they pass, 1 when they fail\n"
    "  --flash-report-files A-B:PATTERN\n"
    "                       judge frames A to B read from PNG files named as --save-frames\n"
    "                       names them (with --fps, --scale and --reduce-flashing only)\n"
    "  --help               show this text and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Without --data the assets come from the working directory or, when it has none, from\n"
    "../share/vortan beside the program, then from vortan/ in the XDG data folders.\n"
    "\n"
    "Keys: UP and DOWN move the camera, SPACE melts the screen, R takes a new snapshot,\n"
    "P or Pause pauses and resumes.\n"
    "WARNING: the demo flashes bright colours over most of the screen many times a second,\n"
    "which can trigger seizures in people with photosensitive epilepsy; --reduce-flashing\n"
    "shows it with fewer flashes.\n"
    "KEY is a key name such as R, SPACE, UP, DOWN, A, F1, NUMPAD0, LSHIFT or ESCAPE.\n";

// A whole decimal number from 1 to 2^63 - 1, nothing else; larger ones are refused, never wrapped.
static bool parseCount(const std::string& text, std::int64_t* value)
{
    // A leading '-' or '+' is refused here, before from_chars runs. So "-5" fails, and "0" passes
    // this test only to fail the number < 1 check below.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    // from_chars reports result_out_of_range for anything past 2^63 - 1, such as
    // "9223372036854775808". The stop != end test refuses trailing text, so "12x" fails.
    auto [stop, failure] = std::from_chars(text.data(), end, number);
    if (failure != std::errc{} || stop != end || number < 1) return false;
    *value = number;
    return true;
}

// KEY@A or KEY@A-B with A <= B.
static bool parseHold(const std::string& text, KeyHold* hold)
{
    // The key name is everything before the last '@'. For "R@5-9" the name is "R" and the range is
    // "5-9". For "R@5" there is no dash, so substr(0, npos) takes the whole range and both frames
    // are 5.
    std::size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    hold->code = keyCodeOfName(text.substr(0, at).c_str());
    std::string range = text.substr(at + 1);
    std::size_t dash = range.find('-');
    if (!parseCount(range.substr(0, dash), &hold->firstFrame)) return false;
    hold->lastFrame = hold->firstFrame;
    // The second number is read only when a dash is present. "R@5-" leaves an empty string after
    // the dash, which parseCount refuses.
    if (dash != std::string::npos && !parseCount(range.substr(dash + 1), &hold->lastFrame)) return false;
    // A key code of 0 is refused, as is a range that runs backwards, such as "R@9-5".
    return hold->code != 0 && hold->firstFrame <= hold->lastFrame;
}

// A whole number from first to last.
static bool parseBounded(const std::string& text, int first, int last, int* value)
{
    std::int64_t number = 0;
    // The bounds are tested on the 64-bit value before it is narrowed to int. So "99999999999" is
    // refused rather than truncated.
    if (!parseCount(text, &number) || number < first || number > last) return false;
    *value = static_cast<int>(number);
    return true;
}

// A-B:PATTERN with A <= B and a pattern of one frame-number conversion.
static bool parseSavedRange(const std::string& text, SavedFrameRange* range)
{
    // The split is at the first ':', so the pattern may itself hold colons. "10-20:out:%04d.png"
    // gives frames 10 to 20 and the pattern "out:%04d.png".
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string frames = text.substr(0, colon);
    std::size_t dash = frames.find('-');
    // A dash is required, so a single frame such as "5:out.png" is refused here.
    if (dash == std::string::npos || !parseCount(frames.substr(0, dash), &range->first) ||
        !parseCount(frames.substr(dash + 1), &range->last)) {
        return false;
    }
    // The pattern is parsed only when first <= last. On failure range may hold partly written
    // values; every caller returns false then.
    return range->first <= range->last && parseFramePattern(text.substr(colon + 1), &range->pattern);
}

// N:FILE with a file name that is not empty.
static bool parseSavedFrame(const std::string& text, SavedFrame* saved)
{
    std::size_t colon = text.find(':');
    // "7:" is refused because its file name would be empty. The path is split at the first colon,
    // so it may contain more colons.
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    saved->path = text.substr(colon + 1);
    return parseCount(text.substr(0, colon), &saved->frame);
}

bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error)
{
    *commandLine = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        bool hasValue = false;
        std::size_t equals = option.find('=');
        // The '=' form applies only to arguments that start with "--", split at the first '='.
        // "--fps=30" becomes option "--fps" with value "30", and "--data=a=b" gives the value
        // "a=b".
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
            hasValue = true;
        }
        bool takesValue = option == "--data" || option == "--frames" || option == "--freeze" || option == "--hold" || option == "--save-frame" ||
                          option == "--save-frames" || option == "--fps" || option == "--scale" ||
                          option == "--play" || option == "--record" || option == "--flash-report-files";
        if (takesValue && !hasValue) {
            // A value-taking option written without '=' consumes the next argument, whatever it
            // is. "--data --headless" sets the data directory to "--headless".
            if (i + 1 == argc) {
                *error = "option " + option + " needs a value";
                return false;
            }
            value = argv[++i];
        } else if (!takesValue && hasValue) {
            *error = "option " + option + " takes no value";
            return false;
        }
        bool good = true;
        if (option == "--data") {
            // "--data=" is refused. An empty dataDirectory is kept as the default that means the
            // working directory.
            good = !value.empty();
            commandLine->dataDirectory = value;
        } else if (option == "--headless") {
            commandLine->headless = true;
        } else if (option == "--frames") {
            // Zero is refused here, so the 0 defaults of frames and freeze (none) can only come
            // from leaving the option out.
            good = parseCount(value, &commandLine->frames);
        } else if (option == "--freeze") {
            good = parseCount(value, &commandLine->freeze);
        } else if (option == "--hold") {
            KeyHold hold;
            good = parseHold(value, &hold);
            // Repeated options accumulate in order; a bad value ends parsing below.
            if (good) commandLine->holds.push_back(hold);
        } else if (option == "--save-frame") {
            SavedFrame saved;
            good = parseSavedFrame(value, &saved);
            if (good) commandLine->savedFrames.push_back(saved);
        } else if (option == "--save-frames") {
            SavedFrameRange range;
            good = parseSavedRange(value, &range);
            if (good) commandLine->savedRanges.push_back(range);
        } else if (option == "--fps") {
            good = parseBounded(value, 1, 1000, &commandLine->fps);
        } else if (option == "--scale") {
            good = parseBounded(value, 1, 8, &commandLine->scale);
        } else if (option == "--play" || option == "--record") {
            good = !value.empty();
            (option == "--play" ? commandLine->play : commandLine->record) = value;
        } else if (option == "--reduce-flashing" || option == "--no-reduce-flashing") {
            // The later of the two options wins. reduceFlashingGiven lets the caller tell an
            // explicit "off" from the default.
            commandLine->reduceFlashing = option == "--reduce-flashing";
            commandLine->reduceFlashingGiven = true;
        } else if (option == "--flash-report") {
            commandLine->flashReport = true;
        } else if (option == "--flash-report-files") {
            good = parseSavedRange(value, &commandLine->flashFiles);
            // The flag is set even when the range fails to parse; the error below ends the call
            // anyway.
            commandLine->flashReportFiles = true;
        } else if (option == "--fullscreen") {
            commandLine->fullScreen = true;
        } else if (option == "--bench") {
            commandLine->bench = true;
        } else if (option == "--help" || option == "-h") {
            commandLine->help = true;
        } else if (option == "--version") {
            commandLine->version = true;
        } else {
            *error = (option.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + option;
            return false;
        }
        if (!good) {
            *error = "bad value for " + option + ": '" + value + "'";
            return false;
        }
        // Each accepted option is recorded by name only, once per occurrence. "--fps=30" is
        // recorded as "--fps".
        commandLine->options.push_back(option);
    }
    // --help and --version do not stop parsing, so a bad argument after them still makes the call
    // fail.
    return true;
}
