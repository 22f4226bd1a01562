// Whole sequences whose answer is known, and the swings of one pixel that make them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "safety/flash_analyser.h"

static constexpr std::uint32_t black = 0xFF000000u;
static constexpr std::uint32_t white = 0xFFFFFFFFu;
static constexpr std::uint32_t grey = 0xFF808080u;
static constexpr std::uint32_t red = 0xFFFF0000u;
static constexpr std::uint32_t redsGrey = 0xFF7F7F7Fu;  // luminance 0.212 against red's 0.2126
static constexpr std::uint32_t lightGrey = 0xFFEBEBEBu;  // luminance 0.83

// A colour that alternates between two, changing every half period (frames from 0).
static std::uint32_t alternating(std::int64_t frame, int flashesPerSecond, int fps, std::uint32_t a, std::uint32_t b)
{
    return (frame * 2 * flashesPerSecond / fps) % 2 == 0 ? a : b;
}

// A sequence of 640x480 frames, each pixel's colour from its frame (from 0) and position.
static FlashAnalyser analyse(int frames, int fps, int scale, const std::function<std::uint32_t(std::int64_t, int, int)>& colour)
{
    const int width = 640;
    const int height = 480;
    FlashAnalyser analyser(width, height, fps, scale);
    std::vector<std::uint32_t> words(width * height);
    for (int frame = 0; frame < frames; ++frame) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) words[y * width + x] = colour(frame, x, y);
        }
        analyser.addFrame(words.data(), width * 4);
    }
    return analyser;
}

TEST(FlashAnalyser, TheWholePictureBlackAndWhite)
{
    struct Case {
        int flashesPerSecond;
        int fps;
        bool passes;
    };
    const Case cases[] = {
        {6, 60, false}, {2, 60, true},
        {4, 60, false}, {3, 60, true},   // the limit: more than three flashes in a second
        {6, 30, false}, {3, 30, true},   // the second is counted at the pace shown
        {5, 10, false},                  // every frame a change: ten a second
    };
    for (const Case& c : cases) {
        FlashAnalyser result = analyse(2 * c.fps, c.fps, 1, [&](std::int64_t frame, int, int) {
            return alternating(frame, c.flashesPerSecond, c.fps, black, white);
        });
        EXPECT_EQ(result.passed(), c.passes) << c.flashesPerSecond << " a second at " << c.fps << " fps";
        EXPECT_DOUBLE_EQ(result.figures[flashGeneral].worstShare, c.passes ? 0.0 : 1.0);
        EXPECT_EQ(result.figures[flashRed].failingWindows, 0);
    }
}

// Four flashes are eight changes: at 60 fps they fail when the first and the last are 59
// frames apart (all within one second) and pass at 60 (the last begins the next second).
TEST(FlashAnalyser, EightChangesFailWithinOneSecondAndPassOnceTheySpanMore)
{
    for (int span : {59, 60}) {
        const int changes[] = {10, 19, 28, 37, 46, 55, 64, 10 + span};  // frames whose colour is new
        FlashAnalyser result = analyse(90, 60, 1, [&](std::int64_t frame, int, int) {
            int made = 0;
            for (int change : changes) made += frame >= change;
            return made % 2 == 0 ? black : white;
        });
        EXPECT_EQ(result.passed(), span == 60) << "first and last change " << span << " frames apart";
    }
}

TEST(FlashAnalyser, TheFirstFailingSecondEndsWithTheEighthChange)
{
    // Six a second at 60 fps: a change every fifth frame (from 0), the eighth on frame 40.
    FlashAnalyser result = analyse(60, 60, 1, [](std::int64_t frame, int, int) { return alternating(frame, 6, 60, black, white); });
    EXPECT_EQ(result.figures[flashGeneral].firstFailingFrame, 41);  // frames counted from 1
    EXPECT_EQ(result.figures[flashGeneral].failingWindows, 20);
    EXPECT_EQ(result.figures[flashGeneral].worstLastFrame, 41);
}

TEST(FlashAnalyser, ASmallSquareFailsOnlyWhenEnlarged)
{
    struct Case {
        int scale;
        bool passes;
        double share;
    };
    const Case cases[] = {
        {1, true, 120.0 * 90 / (341 * 256)},
        {2, false, 240.0 * 180 / (341 * 256)},
        {4, false, 1.0},
    };
    for (const Case& c : cases) {
        FlashAnalyser result = analyse(90, 60, c.scale, [](std::int64_t frame, int x, int y) {
            bool inside = x >= 200 && x < 320 && y >= 100 && y < 190;
            return inside ? alternating(frame, 10, 60, black, white) : grey;
        });
        EXPECT_EQ(result.passed(), c.passes) << c.scale << "x";
        EXPECT_NEAR(result.figures[flashGeneral].worstShare, c.share, 1e-9) << c.scale << "x";
    }
}

// The limit is a quarter of the field: a flashing band of exactly that many pixels (341x64)
// passes, and one pixel more fails.
TEST(FlashAnalyser, AQuarterOfTheFieldPassesAndOnePixelMoreFails)
{
    for (int extra : {0, 1}) {
        FlashAnalyser result = analyse(90, 60, 1, [&](std::int64_t frame, int x, int y) {
            bool inside = (x >= 100 && x < 441 && y >= 200 && y < 264) || (extra == 1 && x == 100 && y == 264);
            return inside ? alternating(frame, 10, 60, black, white) : grey;
        });
        EXPECT_EQ(result.passed(), extra == 0) << extra << " pixel more than the band";
        EXPECT_NEAR(result.figures[flashGeneral].worstShare, (341.0 * 64 + extra) / (341 * 256), 1e-12);
    }
}

TEST(FlashAnalyser, RedAgainstAGreyOfItsLuminanceFailsByTheRedRuleAlone)
{
    FlashAnalyser result = analyse(90, 60, 1, [](std::int64_t frame, int, int) { return alternating(frame, 5, 60, red, redsGrey); });
    EXPECT_FALSE(result.passed());
    EXPECT_EQ(result.figures[flashGeneral].worstShare, 0.0);
    EXPECT_DOUBLE_EQ(result.figures[flashRed].worstShare, 1.0);
    // The same at three a second passes.
    FlashAnalyser slower = analyse(90, 60, 1, [](std::int64_t frame, int, int) { return alternating(frame, 3, 60, red, redsGrey); });
    EXPECT_TRUE(slower.passed());
}

// The two forms of the red rule judge apart: the red measure's size of change, and the
// chromaticity's distance (more than 0.2 in u'v'), each with a saturated red at one end.
TEST(FlashAnalyser, TheRedMeasureAndTheRedChromaticityCatchDifferentFlashes)
{
    struct Case {
        const char* what;
        std::uint32_t a;
        std::uint32_t b;
        bool general, redMeasure, chroma;  // fails by the rule
    };
    const Case cases[] = {
        {"red against a grey of its luminance", red, redsGrey, false, true, true},
        {"a dark red (red measure 16) against black", 0xFF400000u, black, false, false, true},
        {"red against a pinker red (0.05 apart in u'v')", red, 0xFFFF3C3Cu, false, true, false},
        {"black and white: no red at either end", black, white, true, false, false},
        {"green against blue, far apart but never red", 0xFF00FF00u, 0xFF0000FFu, true, false, false},
    };
    for (const Case& c : cases) {
        FlashAnalyser result = analyse(90, 60, 1, [&](std::int64_t frame, int, int) { return alternating(frame, 5, 60, c.a, c.b); });
        EXPECT_EQ(result.figures[flashGeneral].failingWindows > 0, c.general) << c.what;
        EXPECT_EQ(result.figures[flashRed].failingWindows > 0, c.redMeasure) << c.what;
        EXPECT_EQ(result.figures[flashRedChroma].failingWindows > 0, c.chroma) << c.what;
        EXPECT_EQ(result.passed(), !c.general && !c.redMeasure && !c.chroma) << c.what;
    }
}

TEST(FlashAnalyser, AChromaticityChangeIsAMoveOfMoreThanPointTwoFromWhereTheLastEnded)
{
    // From the red primary (u' 0.451, v' 0.523) towards the white point (0.198, 0.468): 0.259 away.
    ChromaSwing swing{0.4507f, 0.5229f, true};
    EXPECT_FALSE(chromaTo(&swing, 0.30f, 0.5229f, false)) << "0.15 away: no change yet";
    EXPECT_TRUE(chromaTo(&swing, 0.25f, 0.5229f, false)) << "0.2007 away from the red it started at";
    EXPECT_FALSE(chromaTo(&swing, 0.44f, 0.5229f, false)) << "0.19 back: within 0.2 of where the change ended";
    EXPECT_FALSE(chromaTo(&swing, 0.25f, 0.10f, false)) << "far from it, but neither end is red";
    EXPECT_TRUE(chromaTo(&swing, 0.4507f, 0.5229f, true)) << "back to the red: a change";
}

TEST(FlashAnalyser, BrightFlashesWhoseDarkerStateIsAbovePointEightPass)
{
    FlashAnalyser light = analyse(90, 60, 1, [](std::int64_t frame, int, int) { return alternating(frame, 10, 60, white, lightGrey); });
    EXPECT_TRUE(light.passed());
    EXPECT_EQ(light.figures[flashGeneral].worstShare, 0.0);
    // A grey only a little darker (0.79) fails.
    FlashAnalyser darker = analyse(90, 60, 1, [](std::int64_t frame, int, int) { return alternating(frame, 10, 60, white, 0xFFE5E5E5u); });
    EXPECT_FALSE(darker.passed());
}

TEST(FlashSwing, ChangesThatCount)
{
    struct Case {
        const char* what;
        std::vector<float> values;
        int counted;
    };
    // General rule: at least 0.1, darker below 0.8.
    const Case cases[] = {
        {"a step of 0.11 up and back", {0.3f, 0.41f, 0.3f}, 2},
        {"steps of 0.09", {0.3f, 0.39f, 0.3f, 0.39f}, 0},
        {"a slow climb counts once it has moved 0.1 from the low", {0.3f, 0.28f, 0.33f, 0.36f, 0.39f, 0.25f}, 2},
        {"wobbles on the way up do not turn it", {0.1f, 0.5f, 0.45f, 0.6f, 0.55f, 0.9f, 0.1f}, 2},
        {"the turn is measured from the extreme", {0.1f, 0.5f, 0.7f, 0.64f, 0.62f, 0.59f}, 2},
        {"bright changes do not count but still turn", {0.85f, 1.0f, 0.85f, 1.0f}, 0},
        {"a bright fall counts once it goes below 0.8", {0.85f, 1.0f, 0.85f, 0.5f, 0.85f}, 2},
        {"a first fall", {0.9f, 0.5f}, 1},
    };
    for (const Case& c : cases) {
        FlashSwing swing{c.values[0], c.values[0], 0, c.values[0] < 0.8f, c.values[0] < 0.8f, false};
        int counted = 0;
        for (std::size_t i = 1; i < c.values.size(); ++i) {
            counted += swingTo(&swing, c.values[i], c.values[i] < 0.8f, 0.1f, false) ? 1 : 0;
        }
        EXPECT_EQ(counted, c.counted) << c.what;
    }
}

TEST(FlashSwing, TheRedRuleNeedsMoreThanItsThresholdAndASaturatedEnd)
{
    FlashSwing swing{0.0f, 0.0f, 0, false, false, false};
    EXPECT_FALSE(swingTo(&swing, 20.0f, true, 20.0f, true));  // exactly 20 is not more than 20
    EXPECT_TRUE(swingTo(&swing, 20.5f, true, 20.0f, true));
    EXPECT_TRUE(swingTo(&swing, 0.0f, false, 20.0f, true));   // back from a saturated red
    EXPECT_FALSE(swingTo(&swing, 100.0f, false, 20.0f, true));  // neither end saturated: turns only
    EXPECT_EQ(swing.way, 1);
}
