// Parsing the command line into options; every value is checked before anything starts.
#include "run/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/install_paths.h"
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
    "\n";

// After the home's own sentences on where the assets are looked for (dataSearchHelp).
static const char usageKeysText[] =
    "\n"
    "Keys: UP and DOWN move the camera, SPACE melts the screen, R takes a new snapshot,\n"
    "P or Pause pauses and resumes.\n"
    "WARNING: the demo flashes bright colours over most of the screen many times a second,\n"
    "which can trigger seizures in people with photosensitive epilepsy; --reduce-flashing\n"
    "shows it with fewer flashes.\n"
    "KEY is a key name such as R, SPACE, UP, DOWN, A, F1, NUMPAD0, LSHIFT or ESCAPE.\n";

void printUsage(std::FILE* stream)
{
    std::fputs(usageText, stream);
    std::fputs(dataSearchHelp, stream);
    std::fputs(usageKeysText, stream);
}

// A whole decimal number from 1 to 2^63 - 1, nothing else; larger ones are refused, never wrapped.
static bool parseCount(const std::string& text, std::int64_t* value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, number);
    if (failure != std::errc{} || stop != end || number < 1) return false;
    *value = number;
    return true;
}

// KEY@A or KEY@A-B with A <= B.
static bool parseHold(const std::string& text, KeyHold* hold)
{
    std::size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    hold->code = keyCodeOfName(text.substr(0, at).c_str());
    std::string range = text.substr(at + 1);
    std::size_t dash = range.find('-');
    if (!parseCount(range.substr(0, dash), &hold->firstFrame)) return false;
    hold->lastFrame = hold->firstFrame;
    if (dash != std::string::npos && !parseCount(range.substr(dash + 1), &hold->lastFrame)) return false;
    return hold->code != 0 && hold->firstFrame <= hold->lastFrame;
}

// A whole number from first to last.
static bool parseBounded(const std::string& text, int first, int last, int* value)
{
    std::int64_t number = 0;
    if (!parseCount(text, &number) || number < first || number > last) return false;
    *value = static_cast<int>(number);
    return true;
}

// A-B:PATTERN with A <= B and a pattern of one frame-number conversion.
static bool parseSavedRange(const std::string& text, SavedFrameRange* range)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string frames = text.substr(0, colon);
    std::size_t dash = frames.find('-');
    if (dash == std::string::npos || !parseCount(frames.substr(0, dash), &range->first) ||
        !parseCount(frames.substr(dash + 1), &range->last)) {
        return false;
    }
    return range->first <= range->last && parseFramePattern(text.substr(colon + 1), &range->pattern);
}

// N:FILE with a file name that is not empty.
static bool parseSavedFrame(const std::string& text, SavedFrame* saved)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    saved->path = text.substr(colon + 1);
    return parseCount(text.substr(0, colon), &saved->frame);
}

// One option: its name, whether it takes a value, whether it may be given more than once, and
// what its value (empty for one that takes none) does to the command line; false for a bad value.
struct OptionRule {
    const char* name;
    bool takesValue;
    bool repeatable;
    bool (*take)(const std::string& value, CommandLine* commandLine);
};

static const OptionRule optionRules[] = {
    {"--data", true, false, [](const std::string& v, CommandLine* c) { return !(c->dataDirectory = v).empty(); }},
    {"--headless", false, false, [](const std::string&, CommandLine* c) { return c->headless = true; }},
    {"--frames", true, false, [](const std::string& v, CommandLine* c) { return parseCount(v, &c->frames); }},
    {"--freeze", true, false, [](const std::string& v, CommandLine* c) { return parseCount(v, &c->freeze); }},
    {"--hold", true, true, [](const std::string& v, CommandLine* c) {
         KeyHold hold;
         if (!parseHold(v, &hold)) return false;
         c->holds.push_back(hold);
         return true;
     }},
    {"--save-frame", true, true, [](const std::string& v, CommandLine* c) {
         SavedFrame saved;
         if (!parseSavedFrame(v, &saved)) return false;
         c->savedFrames.push_back(saved);
         return true;
     }},
    {"--save-frames", true, true, [](const std::string& v, CommandLine* c) {
         SavedFrameRange range;
         if (!parseSavedRange(v, &range)) return false;
         c->savedRanges.push_back(range);
         return true;
     }},
    {"--fps", true, false, [](const std::string& v, CommandLine* c) { return parseBounded(v, 1, 1000, &c->fps); }},
    {"--scale", true, false, [](const std::string& v, CommandLine* c) { return parseBounded(v, 1, 8, &c->scale); }},
    {"--fullscreen", false, false, [](const std::string&, CommandLine* c) { return c->fullScreen = true; }},
    {"--bench", false, false, [](const std::string&, CommandLine* c) { return c->bench = true; }},
    {"--play", true, false, [](const std::string& v, CommandLine* c) { return !(c->play = v).empty(); }},
    {"--record", true, false, [](const std::string& v, CommandLine* c) { return !(c->record = v).empty(); }},
    {"--reduce-flashing", false, false, [](const std::string&, CommandLine* c) { return c->reduceFlashingGiven = c->reduceFlashing = true; }},
    {"--no-reduce-flashing", false, false, [](const std::string&, CommandLine* c) {
        c->reduceFlashing = false;
        return c->reduceFlashingGiven = true;
    }},
    {"--flash-report", false, false, [](const std::string&, CommandLine* c) { return c->flashReport = true; }},
    {"--flash-report-files", true, false, [](const std::string& v, CommandLine* c) {
        c->flashReportFiles = true;
        return parseSavedRange(v, &c->flashFiles);
    }},
    {"--help", false, false, [](const std::string&, CommandLine* c) { return c->help = true; }},
    {"-h", false, false, [](const std::string&, CommandLine* c) { return c->help = true; }},
    {"--version", false, false, [](const std::string&, CommandLine* c) { return c->version = true; }},
};

static const OptionRule* ruleOf(const std::string& option)
{
    for (const OptionRule& rule : optionRules) {
        if (option == rule.name) return &rule;
    }
    return nullptr;
}

// The options that may be given more than once, for the message about one given twice.
static std::string repeatableOptions()
{
    std::string names;
    for (const OptionRule& rule : optionRules) {
        if (rule.repeatable) names += std::string(names.empty() ? "" : ", ") + rule.name;
    }
    return names;
}

bool savedFramesWithin(const CommandLine& commandLine, std::int64_t last, const std::string& why, std::string* error)
{
    for (const SavedFrame& saved : commandLine.savedFrames) {
        if (saved.frame <= last) continue;
        *error = "frame " + std::to_string(saved.frame) + " would never be saved to " + saved.path +
                 ": the run ends after frame " + std::to_string(last) + " (" + why + ")";
        return false;
    }
    for (const SavedFrameRange& range : commandLine.savedRanges) {
        if (range.last <= last) continue;
        std::int64_t first = std::max(range.first, last + 1);
        std::string frames = first == range.last ? "frame " + std::to_string(first)
                                                 : "frames " + std::to_string(first) + "-" + std::to_string(range.last);
        *error = frames + " would never be saved to " + framePatternText(range.pattern) + ": the run ends after frame " +
                 std::to_string(last) + " (" + why + ")";
        return false;
    }
    return true;
}

// Options that cannot go together, and frames asked for after the run's last.
static bool checkCombinations(const CommandLine& commandLine, std::string* error)
{
    if (commandLine.headless && (commandLine.freeze > 0 || commandLine.scale > 1 || commandLine.fullScreen)) {
        *error = commandLine.freeze > 0   ? "--freeze needs a window"
                 : commandLine.scale > 1 ? "--scale needs a window"
                                         : "--fullscreen needs a window";
        return false;
    }
    if (commandLine.fullScreen && commandLine.scale > 1) {
        *error = "--fullscreen chooses its own scale: give one of --fullscreen and --scale";
        return false;
    }
    if (!commandLine.play.empty() && !commandLine.holds.empty()) {
        *error = "--play takes the keys from the replay: give one of --play and --hold";
        return false;
    }
    if (commandLine.reduceFlashingGiven &&
        std::count(commandLine.options.begin(), commandLine.options.end(), "--reduce-flashing") +
                std::count(commandLine.options.begin(), commandLine.options.end(), "--no-reduce-flashing") > 1) {
        *error = "give one of --reduce-flashing and --no-reduce-flashing";
        return false;
    }
    if (commandLine.frames > 0 && !savedFramesWithin(commandLine, commandLine.frames, "--frames " + std::to_string(commandLine.frames), error)) {
        return false;
    }
    return commandLine.freeze == 0 || savedFramesWithin(commandLine, commandLine.freeze, "--freeze " + std::to_string(commandLine.freeze), error);
}

// Splits --name=value; takes the value from the next argument where the option needs one.
static bool optionAndValue(int argc, const char* const* argv, int* i, std::string* option, std::string* value,
                           std::string* error)
{
    *option = argv[*i];
    bool hasValue = false;
    std::size_t equals = option->find('=');
    if (option->rfind("--", 0) == 0 && equals != std::string::npos) {
        *value = option->substr(equals + 1);
        option->resize(equals);
        hasValue = true;
    }
    const OptionRule* rule = ruleOf(*option);
    if (rule == nullptr) {
        *error = (option->rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + *option;
        return false;
    }
    if (rule->takesValue && !hasValue) {
        if (*i + 1 == argc) {
            *error = "option " + *option + " needs a value";
            return false;
        }
        *value = argv[++*i];
    } else if (!rule->takesValue && hasValue) {
        *error = "option " + *option + " takes no value";
        return false;
    }
    return true;
}

bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error)
{
    *commandLine = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        std::string option, value;
        if (!optionAndValue(argc, argv, &i, &option, &value, error)) return false;
        const OptionRule* rule = ruleOf(option);
        bool given = std::find(commandLine->options.begin(), commandLine->options.end(), option) != commandLine->options.end();
        if (given && !rule->repeatable) {
            *error = "option " + option + " is given twice; only " + repeatableOptions() + " may be given more than once";
            return false;
        }
        if (!rule->take(value, commandLine)) {
            *error = "bad value for " + option + ": '" + value + "'";
            return false;
        }
        commandLine->options.push_back(option);
    }
    return commandLine->help || commandLine->version || checkCombinations(*commandLine, error);
}
