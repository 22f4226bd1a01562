// The command-line parser: good command lines and the reasons for refusing bad ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line.h"

// Takes the arguments by value and puts "vortan" in front as the program name, as argc and argv
// would give it, so each case lists only the options.
static bool parse(std::vector<const char*> arguments, CommandLine* commandLine, std::string* error)
{
    arguments.insert(arguments.begin(), "vortan");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), commandLine, error);
}

TEST(CommandLineParser, NoOptionsMeanTheDemoAsItIs)
{
    CommandLine commandLine;
    std::string error;
    // With nothing given, every field keeps its default.
    ASSERT_TRUE(parse({}, &commandLine, &error));
    EXPECT_EQ(commandLine.dataDirectory, "");
    EXPECT_FALSE(commandLine.headless);
    EXPECT_EQ(commandLine.frames, 0);
    EXPECT_TRUE(commandLine.holds.empty());
    EXPECT_TRUE(commandLine.savedFrames.empty());
    EXPECT_FALSE(commandLine.bench || commandLine.help || commandLine.version);
}

TEST(CommandLineParser, ReadsEveryOptionInBothSpellings)
{
    CommandLine commandLine;
    std::string error;
    // Both "--option value" and "--option=value" are read. A hold is KEY@FIRST or KEY@FIRST-LAST,
    // with the key name in either case, and a single frame gives FIRST = LAST. A saved frame
    // splits at its first colon, so the path "out/last:frame.png" stays whole.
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
    EXPECT_EQ(commandLine.holds[0].code, 0x39);
    EXPECT_EQ(commandLine.holds[0].firstFrame, 5);
    EXPECT_EQ(commandLine.holds[0].lastFrame, 9);
    EXPECT_EQ(commandLine.holds[1].code, 0xC8);
    EXPECT_EQ(commandLine.holds[1].firstFrame, 7);
    EXPECT_EQ(commandLine.holds[1].lastFrame, 7);
    ASSERT_EQ(commandLine.savedFrames.size(), 2u);
    EXPECT_EQ(commandLine.savedFrames[0].frame, 1);
    EXPECT_EQ(commandLine.savedFrames[0].path, "first.png");
    EXPECT_EQ(commandLine.savedFrames[1].frame, 120);
    EXPECT_EQ(commandLine.savedFrames[1].path, "out/last:frame.png");
    EXPECT_TRUE(commandLine.bench && commandLine.version && commandLine.help);
}

TEST(CommandLineParser, RefusesBadCommandLinesWithAReason)
{
    // Frame counts must be plain decimals of at least 1, with no sign or trailing letters, and
    // must fit. --data refuses an empty value. A hold needs a known key, an @ and a range with
    // both ends given, at least 1 and not descending. A saved frame needs a number of at least 1,
    // a colon and a non-empty path.
    const struct {
        std::vector<const char*> arguments;
        const char* reason;
    } cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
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
    // Each case is parsed into a fresh CommandLine and the error text must match exactly. The last
    // case shows the first bad option is reported even after good ones.
    for (const auto& test : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parse(test.arguments, &commandLine, &error)) << test.reason;
        EXPECT_EQ(error, test.reason);
    }
}

TEST(CommandLineParser, LaterValuesReplaceEarlierOnesAndRepeatableOptionsAddUp)
{
    CommandLine commandLine;
    std::string error;
    // --frames and --data keep their last value, while each --hold adds one more entry.
    ASSERT_TRUE(parse({"--frames", "3", "--frames", "8", "--hold", "R@1", "--hold", "R@4-6", "--data", "a", "--data", "b"},
                      &commandLine, &error));
    EXPECT_EQ(commandLine.frames, 8);
    EXPECT_EQ(commandLine.holds.size(), 2u);
    EXPECT_EQ(commandLine.dataDirectory, "b");
}

// Frame numbers are 64-bit: a run may go past 2^31 frames, and the parser never overflows.
TEST(CommandLineParser, FrameNumbersReachTheLargest64BitNumberAndNoFurther)
{
    // 2^63 - 1, the largest signed 64-bit value. One more than that, 2^64 + 1 (which would wrap to
    // 1 in 64 bits) and longer numbers are all refused rather than wrapped.
    const long long largest = 9223372036854775807LL;
    const struct {
        const char* option;
        const char* value;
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
        // An expected frame of 0 means the value must be refused, with the usual message.
        ASSERT_EQ(good, test.frame != 0) << test.option << " " << test.value << ": " << error;
        if (!good) {
            EXPECT_EQ(error, std::string("bad value for ") + test.option + ": '" + test.value + "'");
            continue;
        }
        // Each case gives one option, so the sum of frames and freeze is whichever one was set,
        // the other staying 0. A hold or a saved frame replaces it with its own number.
        long long read = commandLine.frames + commandLine.freeze;
        if (!commandLine.holds.empty()) read = commandLine.holds[0].lastFrame;
        if (!commandLine.savedFrames.empty()) read = commandLine.savedFrames[0].frame;
        EXPECT_EQ(read, test.frame) << test.option << " " << test.value;
    }
    CommandLine commandLine;
    std::string error;
    // The hold's first end, 2^31 - 1, is checked on its own, as the table looks only at the last
    // end.
    ASSERT_TRUE(parse({"--hold", "R@2147483647-9223372036854775807"}, &commandLine, &error));
    EXPECT_EQ(commandLine.holds[0].firstFrame, 2147483647LL);
}
