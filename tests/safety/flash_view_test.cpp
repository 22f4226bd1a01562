// The smoothed view: steady pictures stay, steps are eased in linear light, flicker is calmed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "safety/flash_analyser.h"
#include "safety/flash_view.h"
#include "safety/luminance.h"

TEST(FlashView, AStillPictureIsShownAsItIs)
{
    std::vector<std::uint32_t> picture(256 * 3);
    for (std::uint32_t i = 0; i < picture.size(); ++i) picture[i] = (i % 256) << 16 | ((i * 7) % 256) << 8 | ((i * 13) % 256);
    FlashView view(0.25f);
    std::vector<std::uint32_t> shown;
    for (int frame = 0; frame < 3; ++frame) {
        shown = picture;
        view.show(shown.data(), 256, 3, 256 * 4);
        for (std::size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(shown[i], picture[i] | 0xFF000000u) << frame << " " << i;
    }
}

TEST(FlashView, AStepIsEasedInLinearLightOverPaddedRows)
{
    const int width = 3;
    const int pitchWords = 5;  // rows padded: the padding is left alone
    std::vector<std::uint32_t> frame(pitchWords * 2, 0x12345678u);
    FlashView view(0.25f);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) frame[y * pitchWords + x] = 0xFF000000u;
    }
    view.show(frame.data(), width, 2, pitchWords * 4);
    double shown = 0.0;
    for (int step = 1; step <= 4; ++step) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) frame[y * pitchWords + x] = 0xFFFFFFFFu;
        }
        view.show(frame.data(), width, 2, pitchWords * 4);
        shown += 0.25 * (1.0 - shown);
        std::uint32_t level = byteOfLinear(static_cast<float>(shown));
        EXPECT_EQ(frame[pitchWords + 2], 0xFF000000u | level << 16 | level << 8 | level) << step;
        EXPECT_EQ(frame[3], 0x12345678u);
    }
    // A frame of another size starts afresh, as drawn.
    std::vector<std::uint32_t> other(4, 0xFF808080u);
    view.show(other.data(), 2, 2, 8);
    EXPECT_EQ(other[3], 0xFF808080u);
}

// Black and white alternating every frame: the view settles on a swing between 1/(2 - a) and
// (1 - a)/(2 - a) of white in linear light, a luminance swing of a/(2 - a).
TEST(FlashView, BlackAndWhiteFlickerIsCalmedByGentleRates)
{
    struct Case {
        float rate;
        bool passes;
    };
    const Case cases[] = {{1.0f, false}, {0.25f, false}, {0.2f, false}, {0.15f, true}, {0.125f, true}};
    const int width = 64;
    const int height = 48;
    for (const Case& c : cases) {
        FlashAnalyser shown(width, height, 60, 8);
        FlashView view(c.rate);
        std::vector<std::uint32_t> frame(width * height);
        for (int i = 0; i < 180; ++i) {
            std::fill(frame.begin(), frame.end(), i % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
            view.show(frame.data(), width, height, width * 4);
            shown.addFrame(frame.data(), width * 4);
        }
        EXPECT_EQ(shown.passed(), c.passes) << c.rate;
    }
}
