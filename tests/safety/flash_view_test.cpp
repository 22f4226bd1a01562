// The smoothed view: steady pictures stay, steps are eased in linear light, flicker is calmed, at any rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "safety/flash_analyser.h"
#include "safety/flash_view.h"
#include "safety/luminance.h"

TEST(FlashView, AStillPictureIsShownAsItIs)
{
    std::vector<std::uint32_t> picture(256 * 3);
    for (std::uint32_t i = 0; i < picture.size(); ++i) picture[i] = (i % 256) << 16 | ((i * 7) % 256) << 8 | ((i * 13) % 256);
    FlashView view;
    view.share = 0.25f;
    std::vector<std::uint32_t> shown;
    for (int frame = 0; frame < 3; ++frame) {
        shown = picture;
        view.show(shown.data(), 256, 3, 256 * 4);
        for (std::size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(shown[i], picture[i] | 0xFF000000u) << frame << " " << i;
    }
}

TEST(FlashView, AStepIsEasedInLinearLightInTwoStagesOverPaddedRows)
{
    const int width = 3;
    const int pitchWords = 5;  // rows padded: the padding is left alone
    std::vector<std::uint32_t> frame(pitchWords * 2, 0x12345678u);
    FlashView view;
    view.share = 0.25f;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) frame[y * pitchWords + x] = 0xFF000000u;
    }
    view.show(frame.data(), width, 2, pitchWords * 4);
    double first = 0.0;
    double shown = 0.0;
    for (int step = 1; step <= 4; ++step) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) frame[y * pitchWords + x] = 0xFFFFFFFFu;
        }
        view.show(frame.data(), width, 2, pitchWords * 4);
        first += 0.25 * (1.0 - first);
        shown += 0.25 * (first - shown);
        std::uint32_t level = byteOfLinear(static_cast<float>(shown));
        EXPECT_EQ(frame[pitchWords + 2], 0xFF000000u | level << 16 | level << 8 | level) << step;
        EXPECT_EQ(frame[3], 0x12345678u);
    }
    // A frame of another size starts afresh, as drawn.
    std::vector<std::uint32_t> other(4, 0xFF808080u);
    view.show(other.data(), 2, 2, 8);
    EXPECT_EQ(other[3], 0xFF808080u);
}

// Black and white alternating every frame: each stage passes a/(2 - a) of a swing at that
// rate, so the view settles on a luminance swing of (a/(2 - a))^2: 0.111 at a = 0.5, which
// fails, 0.084 at 0.45, which passes.
TEST(FlashView, BlackAndWhiteFlickerIsCalmedByGentleRates)
{
    struct Case {
        float rate;
        bool passes;
    };
    const Case cases[] = {{1.0f, false}, {0.5f, false}, {0.45f, true}, {0.25f, true}};
    const int width = 64;
    const int height = 48;
    for (const Case& c : cases) {
        FlashAnalyser shown(width, height, 60, 8);
        FlashView view;
        view.share = c.rate;
        std::vector<std::uint32_t> frame(width * height);
        for (int i = 0; i < 180; ++i) {
            std::fill(frame.begin(), frame.end(), i % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
            view.show(frame.data(), width, height, width * 4);
            shown.addFrame(frame.data(), width * 4);
        }
        EXPECT_EQ(shown.passed(), c.passes) << c.rate;
    }
}

// One second of a step from black to white moves the view as far at every rate: the share of a
// frame follows the frames a second (a fixed share a frame would go 16 times as far at 1000).
TEST(FlashView, ASecondMovesAsFarAtEveryRate)
{
    const double a = flashViewShareOfASixtieth;
    const double afterASecond = 1.0 - std::pow(1.0 - a, 60.0) * (1.0 + 60.0 * a);
    for (int rate : {30, 60, 120, 240, 1000}) {
        FlashView view(rate);
        std::uint32_t pixel = 0xFF000000u;
        view.show(&pixel, 1, 1, 4);
        for (int frame = 0; frame < rate; ++frame) {
            pixel = 0xFFFFFFFFu;
            view.show(&pixel, 1, 1, 4);
        }
        double shown = linearOfByte().value[pixel & 0xFF];
        EXPECT_NEAR(shown, afterASecond, 0.01) << rate << " frames a second";
    }
    EXPECT_FLOAT_EQ(flashViewShareOfAFrame(60), flashViewShareOfASixtieth);
    EXPECT_FLOAT_EQ(flashViewShareOfAFrame(0), flashViewShareOfAFrame(1)) << "at least one frame a second";
}

// The linear value as the view keeps it, rounded to the nearest of its steps, then the byte
// nearest to that: every grey eased towards from black and from white, frame by frame, against
// the value worked out exactly. Only a value within a twentieth of a step of a half step may go
// either way.
TEST(FlashView, EasingTowardsEveryGreyRoundsToTheNearestByte)
{
    const double steps = 16383.0;
    const float* linear = linearOfByte().value;
    for (std::uint32_t start : {0u, 255u}) {
        std::vector<std::uint32_t> frame(256);
        FlashView view(60);
        for (std::uint32_t grey = 0; grey < 256; ++grey) frame[grey] = 0xFF000000u | start * 0x010101u;
        view.show(frame.data(), 256, 1, 256 * 4);
        const double from = linear[start];
        for (int shown = 1; shown <= 12; ++shown) {
            for (std::uint32_t grey = 0; grey < 256; ++grey) frame[grey] = 0xFF000000u | grey * 0x010101u;
            view.show(frame.data(), 256, 1, 256 * 4);
            for (std::uint32_t grey = 0; grey < 256; ++grey) {
                double exact = linear[grey] + (from - linear[grey]) * std::pow(1.0 - view.share, shown) * (1.0 + shown * view.share);
                double scaled = exact * steps;
                double nearest = std::floor(scaled + 0.5);
                std::uint32_t byte = byteOfLinear(static_cast<float>(nearest / steps));
                std::uint32_t other = byteOfLinear(static_cast<float>((scaled - std::floor(scaled) < 0.5 ? nearest + 1 : nearest - 1) / steps));
                bool halfway = std::fabs(scaled - std::floor(scaled) - 0.5) < 0.05;
                std::uint32_t got = frame[grey] & 0xFF;
                ASSERT_TRUE(got == byte || (halfway && got == other))
                    << "from " << start << " towards " << grey << ", frame " << shown << ": " << got << ", not " << byte;
                ASSERT_EQ(frame[grey], 0xFF000000u | got * 0x010101u);
            }
        }
    }
}

// Eight pixels at a time (AVX2) give every byte the portable path gives, frame after frame, on
// frames of random colours that steps and flicker make of every byte; rows that are not whole
// blocks of eight take the portable path.
TEST(FlashView, EightAtATimeShowsWhatOneAtATimeShows)
{
    FlashView probe;
    if (!probe.wide) GTEST_SKIP() << "no AVX2 here";
    for (int width : {64, 40, 13}) {
        const int height = 5;
        std::uint32_t seed = 12345;
        FlashView wide(120);
        FlashView portable(120);
        portable.wide = false;
        std::vector<std::uint32_t> a(width * height), b;
        for (int frame = 0; frame < 20; ++frame) {
            for (std::uint32_t& word : a) {
                seed = seed * 1664525u + 1013904223u;
                word = frame % 5 == 4 ? 0xFFFFFFFFu : seed;
            }
            b = a;
            wide.show(a.data(), width, height, width * 4);
            portable.show(b.data(), width, height, width * 4);
            ASSERT_EQ(a, b) << width << " wide, frame " << frame;
        }
    }
}

// A kept layer (a band with its words before and after the layer was drawn): its pixels are
// shown as drawn, taken every keptInterval frames; pixels the layer changed and something
// changed after it are not the layer's; the view's stages follow the word under the layer.
TEST(FlashView, AKeptLayerIsShownAsLastTakenOverTheViewOfWhatIsUnderIt)
{
    const int width = 4;
    const std::uint32_t grey = 0xFF404040u, red = 0xFFFF0000u, blue = 0xFF0000FFu;
    FlashView view(12);  // three frames from one take to the next
    ASSERT_EQ(view.keptInterval, 3);
    view.share = 0.5f;
    FlashView under(12);
    under.share = 0.5f;
    for (int frame = 0; frame < 7; ++frame) {
        // Row 1 is the band: the layer draws red at x = frame % 3, and blue is drawn over x = 3
        // after it. Rows 0 and 2 are grey, row 1's background black and white in turn.
        std::uint32_t background = frame % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
        std::vector<std::uint32_t> bandUnder(width, background), bandDrawn(width, background);
        bandDrawn[static_cast<std::size_t>(frame % 3)] = red;
        bandDrawn[3] = red;
        std::vector<std::uint32_t> frameWords = {grey, grey, grey, grey, background, background, background, blue,
                                                 grey, grey, grey, grey};
        frameWords[static_cast<std::size_t>(width + frame % 3)] = red;
        std::vector<std::uint32_t> reference = {grey, grey, grey, grey, background, background, background, blue,
                                                grey, grey, grey, grey};
        view.show(frameWords.data(), width, 3, width * 4, KeptLayer{bandUnder.data(), bandDrawn.data(), 1, 1});
        under.show(reference.data(), width, 3, width * 4);
        const int takenAt = 0;  // taken at frames 0, 3 and 6, each with its red at x = 0
        for (std::size_t i = 0; i < reference.size(); ++i) {
            std::uint32_t expected = i == static_cast<std::size_t>(width + takenAt) ? red : reference[i];
            EXPECT_EQ(frameWords[i], expected) << "frame " << frame << ", pixel " << i;
        }
    }
}
