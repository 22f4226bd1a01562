// Frame-file patterns: which are taken, the names they give against printf's own, and which runs share names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "saved_frames/frame_names.h"
#include "saved_frames/frame_pattern.h"

// Each good pattern names each frame exactly as printf would.
TEST(FramePattern, GoodPatternsNameFramesAsPrintfWould)
{
    // Each case gives a pattern and what it should split into; digits 0 stands for a plain %d with
    // no padding.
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
        // framePatternText must give back the pattern's text character for character.
        EXPECT_EQ(framePatternText(pattern), test.text);
        // 2147483647 is the largest int, so the snprintf call below still takes a plain int for
        // %d; 99999 and 1234 overrun the 4-digit padding, as printf allows.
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
    // The refused cases include widths: %01d up to %020d are taken (as the other test shows), but
    // %0d, %00d, %004d, %021d and a width too long to count are refused.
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

// Builds a run from a pattern and a frame range; a pattern that does not parse fails the test
// without stopping it.
static SavedFrameRange runOf(const char* text, std::int64_t first, std::int64_t last)
{
    SavedFrameRange run;
    EXPECT_TRUE(parseFramePattern(text, &run.pattern)) << text;
    run.first = first;
    run.last = last;
    return run;
}

// A name is read back to its frame only when framePath would have written it for the run.
TEST(FrameNames, ANameGivesBackItsFrameOnlyAsFramePathWritesIt)
{
    // padded covers frames 5 to 20000 at four digits; plain runs from 1 up to the largest int64.
    const SavedFrameRange padded = runOf("o/f%04d.png", 5, 20000), plain = runOf("o/%d", 1, 9223372036854775807);
    const struct {
        const SavedFrameRange& run;
        const char* name;
        std::int64_t frame;  // 0: no frame of the run
    } cases[] = {
        {padded, "o/f0005.png", 5},      {padded, "o/f0004.png", 0},  {padded, "o/f12345.png", 12345},
        {padded, "o/f012345.png", 0},    {padded, "o/f005.png", 0},   {padded, "o/f20001.png", 0},
        {padded, "o/f00a5.png", 0},      {padded, "o/f0005.pngx", 0}, {padded, "p/f0005.png", 0},
        {plain, "o/9223372036854775807", 9223372036854775807},          {plain, "o/9223372036854775808", 0},
        {plain, "o/99999999999999999999", 0}, {plain, "o/0", 0},      {plain, "o/07", 0},
        {plain, "o/", 0},
    };
    for (const auto& test : cases) {
        std::int64_t frame = 0;
        // Only a name for a frame of the run makes frameOfName return true, and then it must also
        // give that frame.
        EXPECT_EQ(frameOfName(test.run, test.name, &frame), test.frame != 0) << test.name;
        if (test.frame != 0) {
            EXPECT_EQ(frame, test.frame) << test.name;
        }
    }
}

// Runs of any length: the first clash, or none when only the same frames share names.
TEST(FrameNames, RunsThatShareANameAreFoundFromTheirPatterns)
{
    const std::int64_t most = 9223372036854775807;
    const struct {
        SavedFrameRange a, b;
        // The expected clash: a frame of a and a frame of b that share a name.
        std::int64_t frameA, frameB;  // 0: no clash
    } cases[] = {
        {runOf("o/%d.png", 10, 12), runOf("o/1%d.png", 1, 2), 11, 1},
        {runOf("o/%d.png", 1, most), runOf("o/%d0.png", 1, most), 10, 1},
        {runOf("o/%d.png", 1, most), runOf("o/%05d.png", 1, most), 0, 0},  // always the same frame
        {runOf("o/%d.png", 1, most), runOf("o/%d.png", 5, most), 0, 0},
        {runOf("o/%d.png", 1, 9), runOf("o/1%d.png", 1, most), 0, 0},      // "1N" is never a frame below 10
        {runOf("o/%02d.png", 1, most), runOf("o/0%d.png", 1, most), 1, 1 * 0 + 1},
        {runOf("o/%d2.png", 1, most), runOf("o/1%d.png", 1, most), 1, 2},
        {runOf("o/%d", 1, most), runOf("o/%d/x", 1, most), 0, 0},
        {runOf("o/a%d", 1, most), runOf("o/b%d", 1, most), 0, 0},
        {runOf("o/%020d", 9223372036854775000, most), runOf("o/0%d", 1, most), 9223372036854775000,
         9223372036854775000},
    };
    for (const auto& test : cases) {
        std::int64_t frameA = 0, frameB = 0;
        std::string what = framePatternText(test.a.pattern) + " and " + framePatternText(test.b.pattern);
        bool clash = sharedFrameName(test.a, test.b, &frameA, &frameB);
        // Cases whose two frames are equal mark pairs that share names only as the same frame; no
        // clash may be reported for them.
        if (test.frameA == test.frameB && test.frameA != 0) {
            EXPECT_FALSE(clash) << what << ": the same frame, the same name";
            continue;
        }
        ASSERT_EQ(clash, test.frameA != 0) << what;
        if (!clash) continue;
        // Any clash reported must name two different frames that really share one name.
        EXPECT_EQ(framePath(test.a.pattern, frameA), framePath(test.b.pattern, frameB)) << what;
        EXPECT_NE(frameA, frameB) << what;
        EXPECT_EQ(frameA, test.frameA) << what;
        EXPECT_EQ(frameB, test.frameB) << what;
    }
}

// Small runs of many patterns against every name they give: a clash is found exactly when
// there is one, and the frames it gives do share a name.
TEST(FrameNames, SmallRunsAgreeWithEveryName)
{
    // Patterns that differ only by a leading 1, a trailing digit or padding, so that names can
    // overlap in many ways.
    const char* patterns[] = {"%d", "1%d", "%d1", "%02d", "0%d", "%03d", "1%02d", "%d0", "x%d", "%dx", "11%d"};
    // Ranges small enough to write every name: at most 1006 frames each.
    const std::pair<std::int64_t, std::int64_t> ranges[] = {{1, 9}, {1, 30}, {5, 120}, {10, 11}, {95, 1100}};
    for (const char* textA : patterns) {
        for (const char* textB : patterns) {
            for (auto [firstA, lastA] : ranges) {
                for (auto [firstB, lastB] : ranges) {
                    SavedFrameRange a = runOf(textA, firstA, lastA), b = runOf(textB, firstB, lastB);
                    std::map<std::string, std::int64_t> names;
                    // Every name of run a, mapped to its frame.
                    for (std::int64_t frame = firstA; frame <= lastA; ++frame) names[framePath(a.pattern, frame)] = frame;
                    bool expected = false;
                    // A clash is a frame of b whose name a also writes for some other frame; the
                    // search stops at the first one.
                    for (std::int64_t frame = firstB; frame <= lastB && !expected; ++frame) {
                        auto found = names.find(framePath(b.pattern, frame));
                        expected = found != names.end() && found->second != frame;
                    }
                    std::int64_t frameA = 0, frameB = 0;
                    // sharedFrameName must agree with this search on every pair of patterns and
                    // ranges.
                    bool clash = sharedFrameName(a, b, &frameA, &frameB);
                    std::string what = std::string(textA) + " " + std::to_string(firstA) + "-" + std::to_string(lastA) +
                                       " and " + textB + " " + std::to_string(firstB) + "-" + std::to_string(lastB);
                    ASSERT_EQ(clash, expected) << what;
                    if (!clash) continue;
                    EXPECT_NE(frameA, frameB) << what;
                    // The frames it gives must lie within their own runs.
                    EXPECT_TRUE(frameA >= firstA && frameA <= lastA && frameB >= firstB && frameB <= lastB) << what;
                    EXPECT_EQ(framePath(a.pattern, frameA), framePath(b.pattern, frameB)) << what;
                }
            }
        }
    }
}
