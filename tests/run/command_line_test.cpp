// The command-line parser: good command lines and the reasons for refusing bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "run/command_line.h"
#include "saved_frames/frame_pattern.h"

// Takes the arguments by value, so the program name is put in front of a copy and the caller's
// list stays as it was.
static bool parse(std::vector<const char*> arguments, CommandLine* commandLine, std::string* error)
{
    // The parser gets an argv whose first entry is the program's own name, as on a real command
    // line, so each test lists only the options after it.
    arguments.insert(arguments.begin(), "vortan");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), commandLine, error);
}

TEST(CommandLineParser, NoOptionsMeanTheDemoAsItIs)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({}, &commandLine, &error));
    EXPECT_EQ(commandLine.dataDirectory, "");
    EXPECT_FALSE(commandLine.headless);
    EXPECT_EQ(commandLine.frames, 0);
    EXPECT_TRUE(commandLine.holds.empty());
    EXPECT_TRUE(commandLine.savedFrames.empty());
    EXPECT_TRUE(commandLine.savedRanges.empty());
    // A zero pace means the frames are not held to any rate.
    EXPECT_EQ(commandLine.fps, 0) << "unpaced";
    EXPECT_EQ(commandLine.scale, 1);
    EXPECT_FALSE(commandLine.fullScreen);
    EXPECT_FALSE(commandLine.bench || commandLine.help || commandLine.version);
    EXPECT_TRUE(commandLine.options.empty());
}

// The options for watching the demo, at the ends of their ranges and in both spellings.
TEST(CommandLineParser, ReadsThePaceTheScaleFullScreenAndRunsOfSavedFrames)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen"}, &commandLine, &error)) << error;
    EXPECT_TRUE(commandLine.fullScreen);
    // Both spellings are mixed here: "--fps 60" takes the next argument as the value, and
    // "--scale=8" takes what follows the '='. A --save-frames value is split at its first colon
    // only, so "7-7:a:b%d" keeps "a:b%d" as its pattern.
    ASSERT_TRUE(parse({"--fps", "60", "--scale=8", "--save-frames", "2-4:out/f-%04d.png", "--save-frames=7-7:a:b%d"},
                      &commandLine, &error))
        << error;
    EXPECT_EQ(commandLine.fps, 60);
    EXPECT_EQ(commandLine.scale, 8);
    ASSERT_EQ(commandLine.savedRanges.size(), 2u);
    EXPECT_EQ(commandLine.savedRanges[0].first, 2);
    EXPECT_EQ(commandLine.savedRanges[0].last, 4);
    // The range 2-4 keeps its pattern whole, and frame 3 put through "%04d" gives
    // "out/f-0003.png".
    EXPECT_EQ(framePath(commandLine.savedRanges[0].pattern, 3), "out/f-0003.png");
    EXPECT_EQ(commandLine.savedRanges[1].first, 7);
    EXPECT_EQ(commandLine.savedRanges[1].last, 7);
    // The pattern "a:b%d" with frame 7 gives "a:b7", which shows that the colon after "a" stayed
    // in the pattern.
    EXPECT_EQ(framePath(commandLine.savedRanges[1].pattern, 7), "a:b7");

    // A pointer to a member lets one loop check --fps, --scale and --export-scale against
    // whichever field each one sets.
    const struct {
        const char* option;
        const char* value;
        int CommandLine::*field;
    } bounds[] = {
        {"--fps", "1", &CommandLine::fps}, {"--fps", "1000", &CommandLine::fps},
        {"--scale", "1", &CommandLine::scale}, {"--scale", "3", &CommandLine::scale},
        {"--export-scale", "1", &CommandLine::exportScale}, {"--export-scale", "4", &CommandLine::exportScale},
    };
    for (const auto& test : bounds) {
        // --export-scale is refused without --export (see the refusals below), so its cases also
        // give "--export a.MKV". That also shows an upper-case extension is taken.
        bool video = std::string(test.option) == "--export-scale";
        // The same commandLine is parsed into again on each pass, and each check reads only the
        // field that pass gave.
        ASSERT_TRUE(video ? parse({"--export", "a.MKV", test.option, test.value}, &commandLine, &error)
                          : parse({test.option, test.value}, &commandLine, &error))
            << test.option << " " << test.value << ": " << error;
        // std::stoi turns the text back into the number expected, so "1000" must come back as
        // 1000.
        EXPECT_EQ(commandLine.*test.field, std::stoi(test.value)) << test.option;
    }
}

TEST(CommandLineParser, ReadsEveryOptionInBothSpellings)
{
    CommandLine commandLine;
    std::string error;
    // "assets dir" is one argument, so its space stays in the folder name. "up@7" gives a
    // lower-case key name with one frame, and "SPACE@5-9" gives a range of frames.
    ASSERT_TRUE(parse({"--headless", "--data", "assets dir", "--frames=120", "--freeze", "90", "--hold", "SPACE@5-9", "--hold=up@7",
                       "--save-frame", "1:first.png", "--save-frame=120:out/last:frame.png", "--bench", "--version",
                       "--help"},
                      &commandLine, &error))
        << error;
    EXPECT_TRUE(commandLine.headless);
    EXPECT_EQ(commandLine.dataDirectory, "assets dir");
    EXPECT_EQ(commandLine.frames, 120);
    EXPECT_EQ(commandLine.freeze, 90);
    ASSERT_EQ(commandLine.holds.size(), 2u);
    // These are the codes the test expects the parser to give the key names SPACE and up.
    EXPECT_EQ(commandLine.holds[0].code, 0x39);
    EXPECT_EQ(commandLine.holds[0].firstFrame, 5);
    EXPECT_EQ(commandLine.holds[0].lastFrame, 9);
    EXPECT_EQ(commandLine.holds[1].code, 0xC8);
    EXPECT_EQ(commandLine.holds[1].firstFrame, 7);
    // A single frame after '@' makes the hold begin and end on that frame: "up@7" gives 7 to 7.
    EXPECT_EQ(commandLine.holds[1].lastFrame, 7);
    ASSERT_EQ(commandLine.savedFrames.size(), 2u);
    EXPECT_EQ(commandLine.savedFrames[0].frame, 1);
    EXPECT_EQ(commandLine.savedFrames[0].path, "first.png");
    EXPECT_EQ(commandLine.savedFrames[1].frame, 120);
    // --save-frame also splits at its first colon, so "120:out/last:frame.png" keeps the later
    // colon in the path.
    EXPECT_EQ(commandLine.savedFrames[1].path, "out/last:frame.png");
    EXPECT_TRUE(commandLine.bench && commandLine.version && commandLine.help);
    // Each option by its name, as often as it was given, whichever the spelling of its value.
    const std::vector<std::string> given = {"--headless", "--data", "--frames", "--freeze", "--hold", "--hold",
                                            "--save-frame", "--save-frame", "--bench", "--version", "--help"};
    // The options are recorded by name alone, with no "=value" and no value, once for each time
    // they were given. The two --hold entries show that a repeat is recorded twice.
    EXPECT_EQ(commandLine.options, given);
}

TEST(CommandLineParser, RefusesBadCommandLinesWithAReason)
{
    const struct {
        std::vector<const char*> arguments;
        const char* reason;
    } cases[] = {
        {{"--full-screen"}, "unknown option --full-screen"},
        {{"--export", "film.avi"}, "bad value for --export: 'film.avi'"},
        {{"--export", "film.mp4/"}, "bad value for --export: 'film.mp4/'"},
        {{"--export", "out/.webm"}, "bad value for --export: 'out/.webm'"},
        {{"--export", ""}, "bad value for --export: ''"},
        {{"--export", "a.mkv", "--export-scale", "5"}, "bad value for --export-scale: '5'"},
        {{"--export-scale", "2"}, "--export-scale needs --export"},
        {{"--export", "a.mkv", "--freeze", "9"}, "--export writes every frame the run draws: --freeze does not go with it"},
        {{"--quiet=1"}, "option --quiet takes no value"},
        {{"--fullscreen=1"}, "option --fullscreen takes no value"},
        {{"--fps"}, "option --fps needs a value"},
        {{"--fps", "0"}, "bad value for --fps: '0'"},
        {{"--fps", "1001"}, "bad value for --fps: '1001'"},
        {{"--fps", "29.97"}, "bad value for --fps: '29.97'"},
        {{"--fps=-60"}, "bad value for --fps: '-60'"},
        {{"--scale"}, "option --scale needs a value"},
        {{"--scale", "0"}, "bad value for --scale: '0'"},
        {{"--scale", "9"}, "bad value for --scale: '9'"},
        {{"--scale", "2x"}, "bad value for --scale: '2x'"},
        {{"--scale", "1.5"}, "bad value for --scale: '1.5'"},
        {{"--save-frames"}, "option --save-frames needs a value"},
        {{"--save-frames", "f%d.png"}, "bad value for --save-frames: 'f%d.png'"},
        {{"--save-frames", "2-4"}, "bad value for --save-frames: '2-4'"},
        {{"--save-frames", "2-4:"}, "bad value for --save-frames: '2-4:'"},
        {{"--save-frames", "3:f%d.png"}, "bad value for --save-frames: '3:f%d.png'"},
        {{"--save-frames", "4-2:f%d.png"}, "bad value for --save-frames: '4-2:f%d.png'"},
        {{"--save-frames", "0-2:f%d.png"}, "bad value for --save-frames: '0-2:f%d.png'"},
        {{"--save-frames", "2-:f%d.png"}, "bad value for --save-frames: '2-:f%d.png'"},
        {{"--save-frames", "-2:f%d.png"}, "bad value for --save-frames: '-2:f%d.png'"},
        {{"--save-frames", "2-4:frame.png"}, "bad value for --save-frames: '2-4:frame.png'"},
        {{"--save-frames", "2-4:f%d-%d.png"}, "bad value for --save-frames: '2-4:f%d-%d.png'"},
        {{"--save-frames", "2-4:f%s.png"}, "bad value for --save-frames: '2-4:f%s.png'"},
        {{"--save-frames", "2-4:f%5d.png"}, "bad value for --save-frames: '2-4:f%5d.png'"},
        {{"--save-frames", "2-4:100%%-%d.png"}, "bad value for --save-frames: '2-4:100%%-%d.png'"},
        {{"level1"}, "unexpected argument level1"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--data"}, "option --data needs a value"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--data="}, "bad value for --data: ''"},
        {{"--frames", "0"}, "bad value for --frames: '0'"},
        {{"--freeze", "x"}, "bad value for --freeze: 'x'"},
        {{"--frames", "-3"}, "bad value for --frames: '-3'"},
        {{"--frames", "+3"}, "bad value for --frames: '+3'"},
        {{"--frames", "12x"}, "bad value for --frames: '12x'"},
        {{"--frames", "99999999999999999999"}, "bad value for --frames: '99999999999999999999'"},
        {{"--hold", "SPACE"}, "bad value for --hold: 'SPACE'"},
        {{"--hold", "SPACEBAR@1"}, "bad value for --hold: 'SPACEBAR@1'"},
        {{"--hold", "@1"}, "bad value for --hold: '@1'"},
        {{"--hold", "R@0"}, "bad value for --hold: 'R@0'"},
        {{"--hold", "R@5-4"}, "bad value for --hold: 'R@5-4'"},
        {{"--hold", "R@5-"}, "bad value for --hold: 'R@5-'"},
        {{"--hold", "R@-5"}, "bad value for --hold: 'R@-5'"},
        {{"--save-frame", "frame.png"}, "bad value for --save-frame: 'frame.png'"},
        {{"--save-frame", "3:"}, "bad value for --save-frame: '3:'"},
        {{"--save-frame", "0:frame.png"}, "bad value for --save-frame: '0:frame.png'"},
        {{"--save-frame", "x:frame.png"}, "bad value for --save-frame: 'x:frame.png'"},
        {{"--headless", "--frames", "5", "--bogus"}, "unknown option --bogus"},
    };
    // Each case gets a fresh CommandLine and error, so nothing left by one refusal can hide the
    // next.
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parse(test.arguments, &commandLine, &error)) << test.reason;
        // A bad or missing value goes on to say what the option takes (below).
        std::string reason = test.reason;
        // rfind(x, 0) == 0 tests whether the text starts with x. Reasons of the "bad value" and
        // "needs a value" kinds are followed by a description of what the option takes, so only
        // their start is compared here. Every other reason must be the whole error.
        bool saysForm = reason.rfind("bad value", 0) == 0 || reason.find("needs a value") != std::string::npos;
        // For a bad value, substr keeps the first reason.size() bytes; otherwise npos keeps the
        // whole error, so the comparison is exact.
        EXPECT_EQ(error.substr(0, saysForm ? reason.size() : std::string::npos), reason);
        if (saysForm) {
            // The description must be joined to the reason by ": ", as in "bad value for --fps:
            // '0': --fps takes ...".
            EXPECT_EQ(error.substr(reason.size(), 2), ": ") << error;
        }
    }
}

// Only --hold, --save-frame and --save-frames add up; any other option given twice would
// drop one of its values without a word.
TEST(CommandLineParser, AnOptionGivenTwiceIsRefusedUnlessItIsRepeatable)
{
    // Every refusal of a repeated option ends with this list of the options that may be repeated.
    const std::string repeatable = "; only --hold, --save-frame, --save-frames, --help may be given more than once";
    const struct {
        std::vector<const char*> arguments;
        // The empty-string cases are tested with *test.option == '\0'. Every other case must be
        // refused and must name its option.
        const char* option;  // the option named as given twice; empty: accepted
    } cases[] = {
        {{"--record", "a.vrp", "--record", "b.vrp"}, "--record"},
        {{"--play", "a.vrp", "--play=b.vrp"}, "--play"},
        {{"--frames", "3", "--frames", "3"}, "--frames"},
        {{"--data", "a", "--headless", "--data", "b"}, "--data"},
        {{"--headless", "--headless"}, "--headless"},
        {{"--fps=30", "--fps", "60"}, "--fps"},
        {{"--version", "--version"}, "--version"},
        {{"--reduce-flashing", "--reduce-flashing"}, "--reduce-flashing"},
        {{"--hold", "R@1", "--hold", "R@4-6", "--save-frame", "1:a.png", "--save-frame", "1:b.png", "--save-frames",
          "1-2:a%d.png", "--save-frames", "1-2:b%d.png"},
         ""},
    };
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        bool good = parse(test.arguments, &commandLine, &error);
        // The run must succeed exactly when the case names no option.
        EXPECT_EQ(good, *test.option == '\0') << test.option << ": " << error;
        if (!good) {
            EXPECT_EQ(error, "option " + std::string(test.option) + " is given twice" + repeatable);
        } else {
            // The accepted case gives each repeatable option twice, so a total of 6 shows that
            // every repeat was kept and none was dropped.
            EXPECT_EQ(commandLine.holds.size() + commandLine.savedFrames.size() + commandLine.savedRanges.size(), 6u);
        }
    }
}

// Options that cannot go together, and frames to save that the run never reaches, are refused
// with the rest of the bad command lines; frames up to the last one are taken.
TEST(CommandLineParser, RefusesOptionsThatCannotGoTogetherAndFramesTheRunNeverReaches)
{
    const struct {
        std::vector<const char*> arguments;
        const char* reason;  // empty: accepted
    } cases[] = {
        {{"--headless", "--freeze", "5"}, "--freeze needs a window"},
        {{"--headless", "--scale", "2"}, "--scale needs a window"},
        {{"--headless", "--scale", "1"}, ""},
        {{"--headless", "--fullscreen"}, "--fullscreen needs a window"},
        {{"--fullscreen", "--scale", "2"}, "--fullscreen chooses its own scale: give one of --fullscreen and --scale"},
        {{"--play", "a.vrp", "--hold", "R@1"}, "--play takes the keys from the replay: give one of --play and --hold"},
        {{"--frames", "3", "--save-frame", "3:a.png"}, ""},
        {{"--frames", "3", "--save-frame", "4:a.png"}, "frame 4 would never be saved to a.png: the run ends after frame 3 (--frames 3)"},
        {{"--frames", "3", "--save-frames", "1-3:f%d.png"}, ""},
        {{"--frames", "3", "--save-frames", "2-6:f%d.png"}, "frames 4-6 would never be saved to f%d.png: the run ends after frame 3 (--frames 3)"},
        {{"--frames", "3", "--save-frames", "2-4:f%d.png"}, "frame 4 would never be saved to f%d.png: the run ends after frame 3 (--frames 3)"},
        {{"--frames", "9", "--freeze", "5", "--save-frame", "6:a.png"}, "frame 6 would never be saved to a.png: the run ends after frame 5 (--freeze 5)"},
        {{"--freeze", "5", "--save-frames", "7-8:f%d.png"}, "frames 7-8 would never be saved to f%d.png: the run ends after frame 5 (--freeze 5)"},
        {{"--help", "--headless", "--fullscreen", "--frames", "1", "--save-frame", "2:a.png"}, ""},
        // Either way round, and only when both are given.
        {{"--reduce-flashing", "--no-reduce-flashing"}, "give one of --reduce-flashing and --no-reduce-flashing"},
        {{"--no-reduce-flashing", "--reduce-flashing"}, "give one of --reduce-flashing and --no-reduce-flashing"},
        {{"--no-reduce-flashing", "--headless"}, ""},
        {{"--reduce-flashing", "--fps", "60"}, ""},
        // --scale 1 changes nothing: it goes with everything.
        {{"--fullscreen", "--scale", "1"}, ""},
        {{"--flash-report", "--frames", "3", "--fullscreen"}, "--flash-report judges full screen at its factor: give it with --scale"},
        {{"--flash-report", "--frames", "3", "--freeze", "2"}, "--flash-report draws every frame: --freeze does not go with it"},
        {{"--flash-report", "--scale", "2"}, "--flash-report needs --frames or --play or --play-link"},
        {{"--flash-report", "--play", "a.vrp", "--scale", "2"}, ""},
        {{"--flash-report-files", "1-2:f%d.png", "--fps", "30", "--scale", "2", "--reduce-flashing"}, ""},
        {{"--flash-report-files", "1-2:f%d.png", "--fps", "30", "--frames", "3"}, "--frames does not go with --flash-report-files"},
        {{"--bench", "--flash-report-files", "1-2:f%d.png"}, "--bench does not go with --flash-report-files"},
        {{"--start", "5"}, "--start needs --play or --play-link"},
        {{"--speed", "2"}, "--speed needs --play or --play-link"},
        {{"--play", "a.vrp", "--start", "5", "--record", "b.vrp"}, "--start does not go with --record: a recording holds every frame from the first"},
        {{"--play", "a.vrp", "--speed", "8", "--record", "b.vrp"}, ""},
    };
    // Each case is parsed into a fresh CommandLine. An accepted case is one whose reason is empty,
    // and a refused case must match its reason exactly, with no description added.
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        bool good = parse(test.arguments, &commandLine, &error);
        EXPECT_EQ(good, *test.reason == '\0') << test.reason << error;
        if (!good) {
            EXPECT_EQ(error, test.reason);
        }
    }
}

// --speed takes the seven powers of two from 1/8 to 8, as fractions or decimals; --start a frame.
TEST(CommandLineParser, ReadsTheSpeedAndTheStartOfAPlayedReplay)
{
    const struct {
        const char* speed;
        // The step is the power of two of the speed: 1/8 is 2^-3, which gives -3, and 8 gives 3.
        // 99 lies outside -3 to 3, so it marks the speeds that are refused.
        int step;  // 99: refused
    } cases[] = {{"1/8", -3}, {"0.125", -3}, {"1/4", -2}, {"0.25", -2}, {"1/2", -1}, {"0.5", -1}, {"1", 0}, {"2", 1},
                 {"4", 2},    {"8", 3},      {"16", 99},  {"3", 99},    {"1/16", 99}, {"0", 99},  {"-2", 99}, {"", 99}};
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        // --play is given because --speed and --start are refused without --play or --play-link.
        // The same --start 7 checks that the start is read next to each speed.
        bool good = parse({"--play", "a.vrp", "--speed", test.speed, "--start", "7"}, &commandLine, &error);
        EXPECT_EQ(good, test.step != 99) << test.speed << ": " << error;
        if (good) {
            EXPECT_EQ(commandLine.speedStep, test.step) << test.speed;
            EXPECT_EQ(commandLine.start, 7);
        }
    }
    CommandLine commandLine;
    std::string error;
    EXPECT_FALSE(parse({"--play", "a.vrp", "--start", "0"}, &commandLine, &error));
    // Only the start of the error is checked, since the description may go on after "from 1".
    EXPECT_EQ(error.rfind("bad value for --start: '0': --start takes a whole number from 1", 0), 0u) << error;
    EXPECT_FALSE(parse({"--play", "a.vrp", "--speed", "3"}, &commandLine, &error));
    // An exact match: the refusal of a speed lists every accepted fraction and its decimal.
    EXPECT_EQ(error, "bad value for --speed: '3': --speed takes one of 1/8, 1/4, 1/2, 1, 2, 4 and 8 (or 0.125, 0.25, 0.5)");
}

// Frame numbers are 64-bit: a run may go past 2^31 frames, and the parser never overflows.
TEST(CommandLineParser, FrameNumbersReachTheLargest64BitNumberAndNoFurther)
{
    // The largest signed 64-bit number, 2^63 - 1.
    const long long largest = 9223372036854775807LL;
    const struct {
        const char* option;
        const char* value;
        // Every accepted frame number is at least 1, so 0 can mark a refusal.
        long long frame;  // 0: refused
    } cases[] = {
        {"--frames", "2147483648", 2147483648LL},
        {"--frames", "9223372036854775807", largest},
        {"--frames", "9223372036854775808", 0},
        {"--frames", "18446744073709551617", 0},
        {"--frames", "99999999999999999999999999", 0},
        {"--freeze", "4294967297", 4294967297LL},
        {"--freeze", "9223372036854775808", 0},
        {"--hold", "R@2147483647-9223372036854775807", largest},
        {"--hold", "R@2147483648-9223372036854775808", 0},
        {"--save-frame", "4294967297:late.png", 4294967297LL},
        {"--save-frame", "9223372036854775807:last.png", largest},
        {"--save-frame", "9223372036854775808:never.png", 0},
    };
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        bool good = parse({test.option, test.value}, &commandLine, &error);
        ASSERT_EQ(good, test.frame != 0) << test.option << " " << test.value << ": " << error;
        if (!good) {
            // A refusal echoes the value in quotes and then goes on to a description, so only this
            // start is compared.
            EXPECT_EQ(error.rfind(std::string("bad value for ") + test.option + ": '" + test.value + "': ", 0), 0u) << error;
            continue;
        }
        // Only one of --frames and --freeze is given in each case, and the sum relies on the one
        // not given staying at zero. A hold or a saved frame, when present, replaces the sum with
        // the number it read.
        long long read = commandLine.frames + commandLine.freeze;
        if (!commandLine.holds.empty()) read = commandLine.holds[0].lastFrame;
        if (!commandLine.savedFrames.empty()) read = commandLine.savedFrames[0].frame;
        EXPECT_EQ(read, test.frame) << test.option << " " << test.value;
    }
    CommandLine commandLine;
    std::string error;
    // The first frame of the hold is 2^31 - 1, and it must be read as exactly that, next to a last
    // frame at the 64-bit limit.
    ASSERT_TRUE(parse({"--hold", "R@2147483647-9223372036854775807"}, &commandLine, &error));
    EXPECT_EQ(commandLine.holds[0].firstFrame, 2147483647LL);
}

// A refusal says what the option takes: its range or its form.
TEST(CommandLineParser, RefusalsSayWhatWouldBeRight)
{
    // The shared description that ends each refused --fps value.
    const std::string fps = "--fps takes a whole number from 1 to 1000";
    const struct {
        std::vector<const char*> arguments;
        std::string reason;
    } cases[] = {
        {{"--fps", "0"}, "bad value for --fps: '0': " + fps},
        {{"--fps", "1e9"}, "bad value for --fps: '1e9': " + fps},
        {{"--fps=-5"}, "bad value for --fps: '-5': " + fps},
        {{"--fps", "abc"}, "bad value for --fps: 'abc': " + fps},
        {{"--fps", "60.5"}, "bad value for --fps: '60.5': " + fps},
        {{"--fps"}, "option --fps needs a value: a whole number from 1 to 1000"},
        {{"--scale", "0"}, "bad value for --scale: '0': --scale takes a whole number from 1 to 8"},
        {{"--frames", "0"}, "bad value for --frames: '0': --frames takes a whole number from 1 to 9223372036854775807"},
        {{"--flash-report-files", "1-1:f/%s.png"},
         "bad value for --flash-report-files: '1-1:f/%s.png': --flash-report-files takes A-B:PATTERN: frames A to B "
         "(1 <= A <= B); PATTERN needs one %d or %0Nd (frames/%04d.png)"},
        {{"--save-frame", "x.png"}, "bad value for --save-frame: 'x.png': --save-frame takes N:FILE: a frame N from 1 and a file name"},
        {{"--hold", "BOGUS@1"},
         "bad value for --hold: 'BOGUS@1': --hold takes KEY@A or KEY@A-B: a key such as R, SPACE, UP or F1 held during "
         "frames A to B (1 <= A <= B)"},
        {{"--record="}, "bad value for --record: '': --record takes a name that is not empty"},
    };
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parse(test.arguments, &commandLine, &error));
        EXPECT_EQ(error, test.reason);
    }
}

// Strings one after another (in one piece, which GCC 12 does not misread as an overlapping copy).
static std::string joined(std::initializer_list<std::string> parts)
{
    std::string text;
    // Each part is appended in order, so joined({"'", "ab", "'"}) gives "'ab'".
    for (const std::string& part : parts) text += part;
    return text;
}

// An argument echoed in a refusal is cut to 60 bytes, never inside a character: a value of
// 131,000 bytes makes a message of one line's length.
TEST(CommandLineParser, EchoedArgumentsAreCut)
{
    // A single value of 131000 bytes, far past the 60-byte cut.
    const std::string huge(131000, '7');
    std::string accented;
    // 100 copies of a two-byte UTF-8 character give 200 bytes, in which every odd byte offset
    // falls inside a character.
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";  // e with an acute accent, two bytes
    const std::string hugeOption = joined({"--", huge});
    const std::string sixty = huge.substr(0, 60);
    const struct {
        std::vector<const char*> arguments;
        std::string echo;  // what the refusal shows of the argument
    } cases[] = {
        {{"--fps", huge.c_str()}, joined({"'", huge.substr(0, 57), "...'"})},
        {{"--frames", accented.c_str()}, joined({"'", accented.substr(0, 56), "...'"})},
        {{hugeOption.c_str()}, joined({"unknown option --", huge.substr(0, 55), "..."})},
        {{huge.c_str()}, joined({"unexpected argument ", huge.substr(0, 57), "..."})},
        {{"--", huge.c_str()}, joined({"unexpected argument ", huge.substr(0, 57), "..."})},
        {{"--fps", sixty.c_str()}, joined({"'", sixty, "'"})},
    };
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parse(test.arguments, &commandLine, &error));
        // The echo is looked for anywhere in the error, so the wording around it may change
        // freely.
        EXPECT_NE(error.find(test.echo), std::string::npos) << error;
        // Even with a 131000-byte argument, the whole message stays under 200 bytes.
        EXPECT_LT(error.size(), 200u) << error;
    }
}

// "--" ends the options: nothing may follow it, since the program takes no operands; --help
// given twice (in either spelling) still asks for the usage.
TEST(CommandLineParser, DoubleDashEndsTheOptionsAndHelpMayBeRepeated)
{
    const struct {
        std::vector<const char*> arguments;
        const char* reason;  // empty: accepted
    } cases[] = {
        {{"--frames", "5", "--"}, ""},
        {{"--"}, ""},
        {{"--data", "--"}, ""},  // a value, not the end
        {{"--", "level1"}, "unexpected argument level1 after --: the program takes options only"},
        {{"--headless", "--", "--help"}, "unexpected argument --help after --: the program takes options only"},
        {{"--", "--"}, "unexpected argument -- after --: the program takes options only"},
        {{"--help", "--help"}, ""},
        {{"-h", "--help", "-h"}, ""},
    };
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        bool good = parse(test.arguments, &commandLine, &error);
        EXPECT_EQ(good, *test.reason == '\0') << test.reason << error;
        // An accepted line must leave the error empty, and a refused one must match its reason
        // exactly.
        EXPECT_EQ(error, test.reason);
    }
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "5", "--"}, &commandLine, &error));
    EXPECT_EQ(commandLine.frames, 5);
    // The short spelling -h sets help just as --help does.
    ASSERT_TRUE(parse({"-h", "--help"}, &commandLine, &error));
    EXPECT_TRUE(commandLine.help);
    ASSERT_TRUE(parse({"--data", "--"}, &commandLine, &error));
    // The folder's name is the text "--" itself.
    EXPECT_EQ(commandLine.dataDirectory, "--");
}

// A value each rule of the table takes: the first of a number's range above its plain value.
static std::string goodValue(const OptionRule& rule)
{
    switch (rule.kind) {
    case ValueKind::none: return "";
    // A number above the plain value is used because a plain value changes nothing and goes with
    // everything, as --scale 1 does. With plain 1 this gives "2"; with no plain value (0) it gives
    // the first number of the range.
    case ValueKind::number: return std::to_string(rule.plain != 0 ? rule.plain + 1 : rule.first);
    case ValueKind::name: return "a.vrp";
    case ValueKind::videoFile: return "a.mkv";
    case ValueKind::keyHold: return "R@1";
    case ValueKind::frameFile: return "1:a.png";
    case ValueKind::frameRange: return "1-1:f%d.png";
    case ValueKind::speed: return "2";
    }
    // Reached only if kind holds a value that none of the listed cases covers.
    return "";
}

// The option and its value go as two arguments, so the separate spelling is the one checked here.
static std::vector<std::string> given(const OptionRule& rule)
{
    if (rule.kind == ValueKind::none) return {rule.name};
    return {rule.name, goodValue(rule)};
}

static bool parseGiven(std::vector<std::string> arguments, std::string* error)
{
    // The pointers point into the by-value arguments, which live until parse returns.
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    CommandLine commandLine;
    return parse(pointers, &commandLine, error);
}

// Finds a rule in optionTable() by its exact name.
static const OptionRule& ruleNamed(const char* name)
{
    for (const OptionRule& rule : optionTable()) {
        if (std::string(rule.name) == name) return rule;
    }
    // An unknown name throws; gtest reports an exception thrown in a test body as a failure of
    // that test.
    throw std::runtime_error(std::string("no rule for ") + name);
}

// Every rule of the table is kept, in either order of the options: what needs a window is
// refused with --headless, what cannot go together is refused together, an option that goes
// only with some refuses the rest.
TEST(CommandLineParser, EveryRuleOfTheTableIsKeptEitherWayRound)
{
    // A rule that goes only with some options must refuse --frames, so the --frames rule is looked
    // up once for every such check.
    const OptionRule& frames = ruleNamed("--frames");
    int checked = 0;
    for (const OptionRule& rule : optionTable()) {
        // Its needs met, so that only the rule in question can refuse.
        std::vector<std::string> alone = given(rule);
        // Only the first option in needsOneOf is added, since one of them is enough.
        if (!rule.needsOneOf.empty()) {
            for (const std::string& part : given(ruleNamed(rule.needsOneOf.front()))) alone.push_back(part);
        }
        std::string error;
        // The rule with its needs met must be accepted on its own; otherwise a refusal below would
        // prove nothing.
        EXPECT_TRUE(parseGiven(alone, &error)) << rule.name << ": " << error;
        std::vector<std::pair<const OptionRule*, std::string>> refused;
        if (rule.needsWindow) refused.push_back({&ruleNamed("--headless"), std::string(rule.name) + " needs a window"});
        for (const Exclusion& exclusion : rule.excludes) refused.push_back({&ruleNamed(exclusion.option), exclusion.refusal});
        // --frames stands in for "the rest": the message names --frames first and the restricted
        // option after it.
        if (!rule.onlyWith.empty()) refused.push_back({&frames, std::string("--frames does not go with ") + rule.name});
        for (const auto& [other, reason] : refused) {
            // Each pair is tried in both orders, so a check that runs only when one option comes
            // after the other would fail here.
            for (bool otherFirst : {false, true}) {
                std::vector<std::string> arguments = otherFirst ? given(*other) : alone;
                for (const std::string& part : otherFirst ? alone : given(*other)) arguments.push_back(part);
                EXPECT_FALSE(parseGiven(arguments, &error)) << rule.name << " with " << other->name;
                EXPECT_EQ(error, reason);
                ++checked;
            }
        }
        for (const char* with : rule.onlyWith) {
            // An option listed as going only with itself has no partner to try.
            if (std::string(with) == rule.name) continue;  // only with itself: with no other
            std::vector<std::string> arguments = given(rule);
            for (const std::string& part : given(ruleNamed(with))) arguments.push_back(part);
            EXPECT_TRUE(parseGiven(arguments, &error)) << rule.name << " with " << with << ": " << error;
        }
        if (!rule.needsOneOf.empty()) {
            EXPECT_FALSE(parseGiven(given(rule), &error)) << rule.name;
            // Given alone, an option with needs is refused with a message that starts "NAME needs
            // ".
            EXPECT_EQ(error.rfind(std::string(rule.name) + " needs ", 0), 0u) << error;
            ++checked;
        }
    }
    // At least 16 checks must run, so a table whose rules were lost, or loops that were skipped,
    // would fail here.
    EXPECT_GE(checked, 16) << "the table's rules: needs a window, excludes, only with, needs one of";
}

// The usage lists every option that has its own lines, with the range of each number that
// ends before the largest frame number.
TEST(CommandLineParser, TheUsageListsEveryOptionWithItsRange)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    printUsage(file);
    // printUsage is the only writer, so ftell at the end of the temporary file gives the usage's
    // length in bytes.
    std::string usage(static_cast<std::size_t>(std::ftell(file)), '\0');
    // The file is rewound to the start before the usage is read back.
    std::rewind(file);
    ASSERT_EQ(std::fread(usage.data(), 1, usage.size(), file), usage.size());
    std::fclose(file);
    for (const OptionRule& rule : optionTable()) {
        // Rules with no help text have no lines of their own in the usage.
        if (rule.help == nullptr) continue;
        // Each option starts a line indented by two spaces and is followed by a space, so a name
        // that is only part of a longer name does not match.
        std::string line = joined({"\n  ", rule.name, " "});
        ASSERT_NE(usage.find(line), std::string::npos) << rule.name;
        // A range that ends at the largest 64-bit number is not checked here, since its help need
        // not print that number.
        if (rule.kind == ValueKind::number && rule.last < std::numeric_limits<std::int64_t>::max()) {
            std::string range = joined({"(", std::to_string(rule.first), " to ", std::to_string(rule.last), ")"});
            EXPECT_NE(std::string(rule.help).find(range), std::string::npos) << rule.name << " says " << range;
        }
    }
}
