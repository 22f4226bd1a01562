// Frame-file patterns: which are taken, and the names they give, against printf's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/frame_pattern.h"

// Each good pattern names each frame exactly as printf would.
TEST(FramePattern, GoodPatternsNameFramesAsPrintfWould)
{
    const struct {
        const char* text;
        const char* before;
        int digits;
        const char* after;
    } cases[] = {
        {"frame-%d.png", "frame-", 0, ".png"},
        {"frames/%04d.png", "frames/", 4, ".png"},
        {"%d", "", 0, ""},
        {"%01d.png", "", 1, ".png"},
        {"out/%012d", "out/", 12, ""},
        {"a b:c/%020d-x.png", "a b:c/", 20, "-x.png"},
        {"run%d/frame.png", "run", 0, "/frame.png"},
    };
    for (const auto& test : cases) {
        FramePattern pattern;
        ASSERT_TRUE(parseFramePattern(test.text, &pattern)) << test.text;
        EXPECT_EQ(pattern.before, test.before) << test.text;
        EXPECT_EQ(pattern.digits, test.digits) << test.text;
        EXPECT_EQ(pattern.after, test.after) << test.text;
        EXPECT_EQ(framePatternText(pattern), test.text);
        for (int frame : {1, 7, 40, 1234, 99999, 2147483647}) {
            char expected[128];
            std::snprintf(expected, sizeof expected, test.text, frame);
            EXPECT_EQ(framePath(pattern, frame), expected) << test.text << " " << frame;
        }
    }
}

// Anything but exactly one %d or %0Nd, or any other '%', is refused: printf would read more
// into it, or it names every frame alike.
TEST(FramePattern, RefusesAnyOtherConversionOrPercentSign)
{
    const char* cases[] = {
        "", "frame.png", "%", "frame%", "%%", "%%d", "f%d%d.png", "f%d%%.png", "%d%", "100%-%d.png",
        "%s", "%i", "%u", "%x", "%ld", "%lld", "%hd", "%5d", "%-3d", "%+d", "% d", "%#d", "%'d", "%.3d",
        "%*d", "%1$d", "%0d", "%00d", "%004d", "%021d", "%099999999999999999999d", "%0-4d", "%04", "%04i",
        "%n", "%D",
    };
    for (const char* text : cases) {
        FramePattern pattern;
        EXPECT_FALSE(parseFramePattern(text, &pattern)) << text;
    }
}
