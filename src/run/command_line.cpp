// Parsing the command line into options by the one table of their rules; every value is
// checked before anything starts.
#include "run/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/install_paths.h"
#include "platform/keys.h"
#include "video/video_format.h"

// The top of the range for counts that have no smaller bound (--frames, --freeze, --start);
// parseCount never gives more than this.
static constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// A whole decimal number from 1 to 2^63 - 1, nothing else; larger ones are refused, never wrapped.
static bool parseCount(const std::string& text, std::int64_t* value)
{
    // The first-character test refuses an empty text, a sign and leading space, none of which
    // from_chars should see. from_chars then refuses overflow with result_out_of_range, and the
    // stop check refuses trailing text. Traced: "12x" stops at 'x' and is refused, "0" is below 1,
    // "007" gives 7, and "99999999999999999999" overflows and is refused.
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
    // The range is what follows the last '@', and the key name is everything before it. A code of
    // 0 from keyCodeOfName is refused at the end, after the frames are read.
    std::size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    hold->code = keyCodeOfName(text.substr(0, at).c_str());
    std::string range = text.substr(at + 1);
    // With no dash, substr(0, npos) is the whole range, so one frame is held. Traced: "R@5" holds
    // frames 5 to 5, "R@5-9" holds 5 to 9, "R@9-5" fails the order test, and "R@5-" fails because
    // its empty last part does not parse.
    std::size_t dash = range.find('-');
    if (!parseCount(range.substr(0, dash), &hold->firstFrame)) return false;
    hold->lastFrame = hold->firstFrame;
    if (dash != std::string::npos && !parseCount(range.substr(dash + 1), &hold->lastFrame)) return false;
    return hold->code != 0 && hold->firstFrame <= hold->lastFrame;
}

// A-B:PATTERN with A <= B and a pattern of one frame-number conversion.
static bool parseSavedRange(const std::string& text, SavedFrameRange* range)
{
    // The first ':' ends the frames, so the pattern may itself contain colons. A dash is required:
    // "3:PATTERN" is refused, and "-3-5:P" leaves an empty first number, which is refused.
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
// A speed of --speed: 1/8, 1/4, 1/2, 1, 2, 4 or 8 (or 0.125, 0.25, 0.5), as a power of two.
static bool parseSpeed(const std::string& text, int* step)
{
    // Row k holds the two spellings of 2^(k-3) times the pace. Traced: "1/8" is row 0, giving step
    // -3; "1" is row 3, giving step 0; "8" is row 6, giving step 3. The whole numbers have the
    // same spelling twice.
    static const char* const names[][2] = {{"1/8", "0.125"}, {"1/4", "0.25"}, {"1/2", "0.5"}, {"1", "1"},
                                          {"2", "2"},       {"4", "4"},      {"8", "8"}};
    for (int k = 0; k < 7; ++k) {
        if (text != names[k][0] && text != names[k][1]) continue;
        *step = k - 3;
        return true;
    }
    return false;
}

// Split at the first ':', so the file name keeps any later colons: "5:C:/a.png" is frame 5 to
// "C:/a.png". A colon at the end, which leaves an empty file name, is refused. The path is stored
// before the frame number is checked.
static bool parseSavedFrame(const std::string& text, SavedFrame* saved)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    saved->path = text.substr(colon + 1);
    return parseCount(text.substr(0, colon), &saved->frame);
}

// An option that only sets a flag of the command line.
template <bool CommandLine::*flag>
static bool setFlag(const std::string&, std::int64_t, CommandLine* commandLine)
{
    // The member pointer is a template argument, so each flag gets its own plain function of the
    // shape that OptionRule::take needs. The value and number are ignored, since a none-kind
    // option has neither.
    commandLine->*flag = true;
    return true;
}

// The table's order is the order of the usage and the order in which checkCombinations tests
// rules. Each take runs only after takeValue has checked a number's range or a name's emptiness,
// and the capture-free lambdas convert to take's function pointer.
static const std::vector<OptionRule> rules = {
    {.name = "--data", .shape = "DIR",
     .help = "read the assets (img/, mesh/) from DIR",
     .kind = ValueKind::name,
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { c->dataDirectory = v; return true; }},
    {.name = "--headless",
     .help = "run without a window or a display",
     .take = setFlag<&CommandLine::headless>},
    {.name = "--frames", .shape = "N",
     .help = "close after N frames have been presented",
     .kind = ValueKind::number, .first = 1, .last = largest,
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->frames = n; return true; }},
    {.name = "--freeze", .shape = "N",
     .help = "draw no frame after frame N; the window keeps it until closed",
     .kind = ValueKind::number, .first = 1, .last = largest, .needsWindow = true,
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->freeze = n; return true; }},
    {.name = "--hold", .shape = "KEY@A[-B]",
     .help = "hold KEY during frames A to B (from 1); may be repeated",
     .kind = ValueKind::keyHold, .repeatable = true,
     .take = [](const std::string& v, std::int64_t, CommandLine* c) {
         // The hold is added to the list only when the whole KEY@A[-B] text parses.
         KeyHold hold;
         if (!parseHold(v, &hold)) return false;
         c->holds.push_back(hold);
         return true;
     }},
    {.name = "--save-frame", .shape = "N:FILE",
     .help = "write frame N as presented to FILE (24-bit PNG); may be repeated",
     .kind = ValueKind::frameFile, .repeatable = true,
     .take = [](const std::string& v, std::int64_t, CommandLine* c) {
         SavedFrame saved;
         if (!parseSavedFrame(v, &saved)) return false;
         c->savedFrames.push_back(saved);
         return true;
     }},
    {.name = "--save-frames", .shape = "A-B:PATTERN",
     .help = "write frames A to B, each to PATTERN with its number put in for\n"
             "the one %d or %0Nd (frames/%04d.png); may be repeated",
     .kind = ValueKind::frameRange, .repeatable = true,
     .take = [](const std::string& v, std::int64_t, CommandLine* c) {
         SavedFrameRange range;
         if (!parseSavedRange(v, &range)) return false;
         c->savedRanges.push_back(range);
         return true;
     }},
    {.name = "--fps", .shape = "N",
     .help = "draw at most N frames a second (1 to 1000); unpaced by default",
     .kind = ValueKind::number, .first = 1, .last = 1000,
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->fps = static_cast<int>(n); return true; }},
    {.name = "--scale", .shape = "N",
     .help = "a window N times as large (1 to 8), each pixel an N x N block",
     .kind = ValueKind::number, .first = 1, .last = 8, .plain = 1, .needsWindow = true,
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->scale = static_cast<int>(n); return true; }},
    {.name = "--fullscreen",
     .help = "cover the screen, the picture enlarged as far as it fits; Escape ends",
     .needsWindow = true,
     .excludes = {{"--scale", "--fullscreen chooses its own scale: give one of --fullscreen and --scale"}},
     .take = setFlag<&CommandLine::fullScreen>},
    {.name = "--bench",
     .help = "print the frame rate and the mean time of each phase at the end",
     .take = setFlag<&CommandLine::bench>},
    {.name = "--record", .shape = "FILE",
     .help = "write the run's keys and its frames' checksums to FILE as a replay",
     .kind = ValueKind::name,
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { c->record = v; return true; }},
    {.name = "--play", .shape = "FILE",
     .help = "play the replay in FILE: its keys, each frame checked against it",
     .kind = ValueKind::name,
     .excludes = {{"--hold", "--play takes the keys from the replay: give one of --play and --hold"}},
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { c->play = v; return true; }},
    {.name = "--play-link", .shape = "TEXT",
     .help = "play the run of a link (the page's Copy link: its whole address or\n"
             "the TEXT of its run=TEXT), its frames checked against its digest",
     .kind = ValueKind::name,
     .excludes = {{"--hold", "--play-link takes the keys from the link: give one of --play-link and --hold"},
                  {"--play", "give one of --play and --play-link"}},
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { c->playLink = v; return true; }},
    {.name = "--print-link", .shape = "FILE",
     .help = "print the run part (run=TEXT) of a link to the replay in FILE and exit",
     .kind = ValueKind::name,
     .onlyWith = {"--print-link"},  // goes with no other option
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { c->printLink = v; return true; }},
    {.name = "--start", .shape = "N",
     .help = "with --play or --play-link: show the run from frame N, the frames\n"
             "before it drawn unseen (and checked)",
     .kind = ValueKind::number, .first = 1, .last = largest,
     .excludes = {{"--record", "--start does not go with --record: a recording holds every frame from the first"}},
     .needsOneOf = {"--play", "--play-link"},
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->start = n; return true; }},
    {.name = "--speed", .shape = "X",
     .help = "with --play or --play-link: play at X times the pace (1/8, 1/4,\n"
             "1/2, 1, 2, 4 or 8) of --fps, or of 60 frames a second without it",
     .kind = ValueKind::speed,
     .needsOneOf = {"--play", "--play-link"},
     .take = [](const std::string& v, std::int64_t, CommandLine* c) { return parseSpeed(v, &c->speedStep); }},
    {.name = "--reduce-flashing",
     .help = "show a smoothed view that flashes less (60 frames a second\n"
             "in a window unless --fps says otherwise); --no-reduce-flashing\n"
             "shows the frames as drawn whatever the system's settings ask",
     .excludes = {{"--no-reduce-flashing", "give one of --reduce-flashing and --no-reduce-flashing"}},
     .take = [](const std::string&, std::int64_t, CommandLine* c) { return c->reduceFlashingGiven = c->reduceFlashing = true; }},
    {.name = "--no-reduce-flashing",
     .take = [](const std::string&, std::int64_t, CommandLine* c) {
         // This option has no help text, so usage() lists it only inside --reduce-flashing's
         // lines. Setting reduceFlashingGiven marks that the choice was made on the command line.
         c->reduceFlashing = false;
         return c->reduceFlashingGiven = true;
     }},
    {.name = "--flash-report",
     .help = "without a window, judge the frames asked for (--frames, --hold,\n"
             "--play) for flashing as shown at --fps (60) and --scale (1):\n"
             "status 0 when they pass, 1 when they fail",
     .excludes = {{"--fullscreen", "--flash-report judges full screen at its factor: give it with --scale"},
                  {"--freeze", "--flash-report draws every frame: --freeze does not go with it"}},
     .needsOneOf = {"--frames", "--play", "--play-link"},
     .take = setFlag<&CommandLine::flashReport>},
    {.name = "--flash-report-files", .shape = "A-B:PATTERN",
     .help = "judge frames A to B read from PNG files named as --save-frames\n"
             "names them (with --fps, --scale and --reduce-flashing only)",
     .kind = ValueKind::frameRange,
     .onlyWith = {"--fps", "--scale", "--reduce-flashing", "--no-reduce-flashing", "--quiet"},
     .take = [](const std::string& v, std::int64_t, CommandLine* c) {
         // The flag is set even when the range is refused, but takeValue then reports the bad
         // value and parsing stops.
         c->flashReportFiles = true;
         return parseSavedRange(v, &c->flashFiles);
     }},
    {.name = "--export", .shape = "FILE",
     .help = "write the frames asked for (--frames, --hold, --play) to a video at\n"
             "--fps (60): FILE.mkv lossless (FFV1), as drawn; FILE.mp4 (H.264)\n"
             "or FILE.webm (VP9) to share, with reduced flashing unless\n"
             "--no-reduce-flashing is given; without a window unless one is asked for",
     .kind = ValueKind::videoFile,
     .excludes = {{"--freeze", "--export writes every frame the run draws: --freeze does not go with it"}},
     .take = [](const std::string& v, std::int64_t, CommandLine* c) {
         // Only the file name's ending is checked here; the format found is discarded. The path is
         // stored before that check, so on a refusal it is left set while parsing fails.
         c->exportPath = v;
         VideoFormat format;
         return videoFormatOf(v, &format);
     }},
    {.name = "--export-scale", .shape = "N",
     .help = "each pixel of the video an N x N block (1 to 4); 2 for .mp4 and .webm",
     .kind = ValueKind::number, .first = 1, .last = 4, .needsOneOf = {"--export"},
     .take = [](const std::string&, std::int64_t n, CommandLine* c) { c->exportScale = static_cast<int>(n); return true; }},
    {.name = "--quiet",
     .help = "no progress on standard error (--export, --flash-report)",
     .take = setFlag<&CommandLine::quiet>},
    // Asking for the usage twice is still asking for it.
    {.name = "--help", .shortName = "-h",
     .help = "show this text and exit",
     .repeatable = true, .take = setFlag<&CommandLine::help>},
    {.name = "--version",
     .help = "show the version and exit",
     .take = setFlag<&CommandLine::version>},
};

// A view over the static rules, in their table order.
std::span<const OptionRule> optionTable() { return rules; }

// The usage's lines before and after the options'; the home's sentences on where the assets are
// looked for (dataSearchHelp) come between the options and the keys.
static const char usageHead[] =
    "Usage: vortan [options]\n"
    "Runs the Vortan demo in a 640x480 window until the window is closed.\n"
    "\n"
    "Options:\n";
// Appended after dataSearchHelp by usage(), so it ends the help text.
static const char usageKeysText[] =
    "\n"
    "Keys: UP and DOWN move the camera, SPACE melts the screen, R takes a new snapshot,\n"
    "P or Pause pauses and resumes. While --play plays: period and comma step a frame,\n"
    "Right and Left move 1 second (10 with Shift), Home and End go to the ends, 0-9 to\n"
    "0%-90%, ] and [ double and halve the speed, Backspace or = gives 1x.\n"
    "WARNING: the demo flashes bright colours over most of the screen many times a second,\n"
    "which can trigger seizures in people with photosensitive epilepsy; --reduce-flashing\n"
    "shows it with fewer flashes.\n"
    "KEY is a key name such as R, SPACE, UP, DOWN, A, F1, NUMPAD0, LSHIFT or ESCAPE.\n";

// One option's lines of the usage: its name and value's shape, then its help from column 23
// (on a line of its own when the name is too long to leave room).
static std::string optionUsage(const OptionRule& rule)
{
    // The help column. A left part must leave at least two spaces before it, so a left part of 22
    // characters or more gets a line of its own. Traced: "  --play-link TEXT" is 18 characters and
    // is padded with 5 spaces, while "  --flash-report-files A-B:PATTERN" goes on its own line.
    const std::size_t column = 23;
    std::string text;
    std::string left = std::string("  ") + rule.name + (rule.shape != nullptr ? std::string(" ") + rule.shape : "");
    if (left.size() + 1 >= column) {
        text += left + "\n";
        left.clear();
    }
    // Each '\n' starts a new usage line, and the lines after the first get only padding once left
    // is cleared. The caller guarantees help is not null. A help text ending in '\n' stops there,
    // without an empty line.
    for (const char* line = rule.help; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
        text += left + std::string(column - left.size(), ' ') + std::string(line, length) + "\n";
        left.clear();
        line += length + (end != nullptr ? 1 : 0);
    }
    return text;
}

// Options with no help text are skipped, so they are absent from the list.
std::string usage()
{
    std::string text = usageHead;
    for (const OptionRule& rule : rules) {
        if (rule.help != nullptr) text += optionUsage(rule);
    }
    return text + "\n" + dataSearchHelp + usageKeysText;
}

void printUsage(std::FILE* stream) { std::fputs(usage().c_str(), stream); }

// The kind alone picks the text; only a number's text uses the rule's first and last.
std::string valueForm(const OptionRule& rule)
{
    switch (rule.kind) {
    case ValueKind::none: return "";
    case ValueKind::number: return "a whole number from " + std::to_string(rule.first) + " to " + std::to_string(rule.last);
    case ValueKind::name: return "a name that is not empty";
    case ValueKind::videoFile: return std::string("a file name ending in ") + videoFormatList;
    case ValueKind::keyHold: return "KEY@A or KEY@A-B: a key such as R, SPACE, UP or F1 held during frames A to B (1 <= A <= B)";
    case ValueKind::frameFile: return "N:FILE: a frame N from 1 and a file name";
    case ValueKind::frameRange: return "A-B:PATTERN: frames A to B (1 <= A <= B); PATTERN needs one %d or %0Nd (frames/%04d.png)";
    case ValueKind::speed: return "one of 1/8, 1/4, 1/2, 1, 2, 4 and 8 (or 0.125, 0.25, 0.5)";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// A linear search by long or short name. Null for a name no rule has, which optionAndValue reports
// as unknown.
static const OptionRule* ruleOf(const std::string& option)
{
    for (const OptionRule& rule : rules) {
        if (option == rule.name || (rule.shortName != nullptr && option == rule.shortName)) return &rule;
    }
    return nullptr;
}

// An argument as a message shows it: at most echoLength bytes, cut where a character begins.
static std::string echoed(const std::string& text)
{
    // Longer texts are cut at echoLength - 3 and "..." is added, so the result is at most
    // echoLength bytes. The loop backs over UTF-8 continuation bytes (10xxxxxx) so that no
    // character is split. Traced with echoLength 60: a 100-byte ASCII text keeps 57 bytes plus
    // "...".
    if (text.size() <= echoLength) return text;
    std::size_t cut = echoLength - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// The options that may be given more than once, for the message about one given twice.
static std::string repeatableOptions()
{
    // Joined with ", " in table order, which gives "--hold, --save-frame, --save-frames, --help"
    // for the table above.
    std::string names;
    for (const OptionRule& rule : rules) {
        if (rule.repeatable) names += std::string(names.empty() ? "" : ", ") + rule.name;
    }
    return names;
}

// Single frames are checked before ranges, each in the order given, and the first past last is
// reported. For a range, only its part beyond last is named. Traced with last 10: range 5-20 gives
// "frames 11-20", and range 8-11 gives "frame 11".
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

// True when the option was given at a value that does something (not at its plain one).
static bool inEffect(const CommandLine& commandLine, const char* option)
{
    // The option name is looked up in the table. An occurrence counts unless its rule has a plain
    // value and the given value parses to it. Traced: "--scale 1" is not in effect and "--scale 2"
    // is; a flag, whose plain is 0, is in effect whenever given.
    const OptionRule* rule = ruleOf(option);
    for (std::size_t i = 0; i < commandLine.options.size(); ++i) {
        if (commandLine.options[i] != option) continue;
        std::int64_t number = 0;
        if (rule->plain == 0 || !parseCount(commandLine.values[i], &number) || number != rule->plain) return true;
    }
    return false;
}

// One option's rules against the rest of the command line; false with the first it breaks.
static bool followsRules(const CommandLine& commandLine, const OptionRule& rule, std::string* error)
{
    // The caller passes an empty error, and each later check writes only while it is still empty,
    // so the first rule broken gives the message.
    if (rule.needsWindow && inEffect(commandLine, "--headless")) *error = std::string(rule.name) + " needs a window";
    for (const Exclusion& exclusion : rule.excludes) {
        if (error->empty() && inEffect(commandLine, exclusion.option)) *error = exclusion.refusal;
    }
    // Unlike the other checks, this one looks at every option given by name, even one at its plain
    // value, so "--print-link F --scale 1" is refused. An option's own name is always allowed.
    for (const std::string& other : commandLine.options) {
        if (error->empty() && !rule.onlyWith.empty() && other != rule.name &&
            std::find(rule.onlyWith.begin(), rule.onlyWith.end(), other) == rule.onlyWith.end()) {
            *error = other + " does not go with " + rule.name;
        }
    }
    // "Needed" means another option that is in effect. The names are joined with " or ": "--start
    // needs --play or --play-link".
    if (error->empty() && !rule.needsOneOf.empty() &&
        std::none_of(rule.needsOneOf.begin(), rule.needsOneOf.end(), [&](const char* o) { return inEffect(commandLine, o); })) {
        *error = std::string(rule.name) + " needs ";
        for (const char* option : rule.needsOneOf) *error += std::string(option == rule.needsOneOf.front() ? "" : " or ") + option;
    }
    return error->empty();
}

// Options that cannot go together, and frames asked for after the run's last.
static bool checkCombinations(const CommandLine& commandLine, std::string* error)
{
    // Only options in effect have their rules checked, in table order. The frame bounds come next:
    // --frames first, then --freeze, and 0 means the bound is not set.
    for (const OptionRule& rule : rules) {
        if (inEffect(commandLine, rule.name) && !followsRules(commandLine, rule, error)) return false;
    }
    if (commandLine.frames > 0 && !savedFramesWithin(commandLine, commandLine.frames, "--frames " + std::to_string(commandLine.frames), error)) {
        return false;
    }
    return commandLine.freeze == 0 || savedFramesWithin(commandLine, commandLine.freeze, "--freeze " + std::to_string(commandLine.freeze), error);
}

// Splits --name=value; takes the value from the next argument where the option needs one.
static const OptionRule* optionAndValue(int argc, const char* const* argv, int* i, std::string* value, std::string* error)
{
    // A value after '=' is split off only from arguments starting with "--": "--data=a=b" gives
    // "a=b", while "-h=x" stays whole and is unknown. "--data=" gives an empty value, which
    // takeValue refuses for a name. A value taken from the next argument is taken even when it
    // starts with '-'.
    std::string option = argv[*i];
    bool hasValue = false;
    std::size_t equals = option.find('=');
    if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
        *value = option.substr(equals + 1);
        option.resize(equals);
        hasValue = true;
    }
    const OptionRule* rule = ruleOf(option);
    if (rule == nullptr) {
        *error = (option.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + echoed(option);
    } else if (rule->kind != ValueKind::none && !hasValue && *i + 1 == argc) {
        *error = "option " + option + " needs a value: " + valueForm(*rule);
    } else if (rule->kind != ValueKind::none && !hasValue) {
        *value = argv[++*i];
    } else if (rule->kind == ValueKind::none && hasValue) {
        *error = "option " + option + " takes no value";
    }
    // Null on any message. This relies on error being empty on entry, which parseCommandLine
    // ensures.
    return error->empty() ? rule : nullptr;
}

// The value's form first (a number in its range, a name not empty), then what the option makes
// of it.
static bool takeValue(const OptionRule& rule, const std::string& value, CommandLine* commandLine, std::string* error)
{
    // Only the number and name kinds have their form checked here; the other kinds are judged by
    // take alone. Traced: "--fps 0" fails parseCount, giving "bad value for --fps: '0': --fps
    // takes a whole number from 1 to 1000". A take that fails may already have changed the command
    // line, but parsing then stops.
    std::int64_t number = 0;
    bool good = rule.kind == ValueKind::number ? parseCount(value, &number) && number >= rule.first && number <= rule.last
                                               : rule.kind != ValueKind::name || !value.empty();
    if (good && rule.take(value, number, commandLine)) return true;
    *error = "bad value for " + std::string(rule.name) + ": '" + echoed(value) + "': " + rule.name + " takes " + valueForm(rule);
    return false;
}

bool parseCommandLine(int argc, const char* const* argv, CommandLine* commandLine, std::string* error)
{
    *commandLine = CommandLine{};
    error->clear();
    for (int i = 1; i < argc; ++i) {
        // "--" is accepted only as the last argument; any argument after it is refused.
        if (std::string(argv[i]) == "--") {
            if (i + 1 == argc) break;
            *error = "unexpected argument " + echoed(argv[i + 1]) + " after --: the program takes options only";
            return false;
        }
        std::string value;
        const OptionRule* rule = optionAndValue(argc, argv, &i, &value, error);
        if (rule == nullptr) return false;
        // Names are recorded by their rule's long name, so "-h" counts as "--help". An option is
        // recorded only after its value is taken.
        bool given = std::find(commandLine->options.begin(), commandLine->options.end(), rule->name) != commandLine->options.end();
        if (given && !rule->repeatable) {
            *error = "option " + std::string(rule->name) + " is given twice; only " + repeatableOptions() + " may be given more than once";
            return false;
        }
        if (!takeValue(*rule, value, commandLine, error)) return false;
        // options and values stay parallel by index, which inEffect relies on.
        commandLine->options.push_back(rule->name);
        commandLine->values.push_back(value);
    }
    // --help and --version skip the combination and frame checks, but their arguments have already
    // passed the value and repeat checks.
    return commandLine->help || commandLine->version || checkCombinations(*commandLine, error);
}
