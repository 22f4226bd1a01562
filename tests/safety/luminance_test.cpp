// Linear values, relative luminance, the red measure and the way back to bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "safety/luminance.h"

// Each known colour is checked three ways: its relative luminance, its red measure and whether it
// counts as saturated red.
TEST(Luminance, KnownColours)
{
    struct Case {
        std::uint32_t word;
        // Expected relative luminance, from the weights 0.2126, 0.7152 and 0.0722 on linear red,
        // green and blue.
        float luminance;
        // Expected red measure: 320 for pure red, shrinking with linear green, as in 320 × (1 −
        // 0.2158605) for 0xFF8000.
        float red;
        // Orange keeps this flag at red's share 0.822 and loses it at 0.758.
        bool saturated;
    };
    const Case cases[] = {
        {0xFF000000u, 0.0f, 0.0f, false},       // black: no red, not saturated
        {0xFFFFFFFFu, 1.0f, 0.0f, false},       // white
        {0xFFFF0000u, 0.2126f, 320.0f, true},   // pure red
        {0xFF00FF00u, 0.7152f, 0.0f, false},
        {0xFF0000FFu, 0.0722f, 0.0f, false},
        {0x00808080u, 0.2158605f, 0.0f, false},  // 128 grey; the alpha byte is ignored
        {0xFFFF3300u, 0.2126f * 1.0f + 0.7152f * 0.0331048f, 320.0f * (1.0f - 0.0331048f), true},
        {0xFFFF8000u, 0.2126f + 0.7152f * 0.2158605f, 320.0f * (1.0f - 0.2158605f), true},   // red's share 0.822
        {0xFFFF9900u, 0.2126f + 0.7152f * 0.3185468f, 320.0f * (1.0f - 0.3185468f), false},  // 0.758: not saturated
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(relativeLuminance(c.word), c.luminance, 1e-5) << std::hex << c.word;
        EXPECT_NEAR(redValue(c.word), c.red, 1e-3) << std::hex << c.word;
        EXPECT_EQ(saturatedRed(c.word), c.saturated) << std::hex << c.word;
    }
}

TEST(Luminance, LinearValuesFollowTheTwoPiecesOfTheCurve)
{
    const LinearTable& table = linearOfByte();
    // Byte 10 lies on the sRGB curve's straight piece and byte 11 on its power piece.
    EXPECT_FLOAT_EQ(table.value[10], static_cast<float>(10 / 255.0 / 12.92));  // the straight piece
    EXPECT_FLOAT_EQ(table.value[11], static_cast<float>(std::pow((11 / 255.0 + 0.055) / 1.055, 2.4)));
    EXPECT_FLOAT_EQ(table.value[200], static_cast<float>(std::pow((200 / 255.0 + 0.055) / 1.055, 2.4)));
    // The table rises strictly, so each byte has its own linear value to come back from.
    for (int i = 1; i < 256; ++i) EXPECT_LT(table.value[i - 1], table.value[i]) << i;
}

TEST(Luminance, BytesComeBackFromTheirLinearValuesAndTheNearestIsChosen)
{
    const LinearTable& table = linearOfByte();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(byteOfLinear(table.value[i]), i);
    for (int i = 0; i < 255; ++i) {
        float low = table.value[i];
        float high = table.value[i + 1];
        // From 40% of the way between two neighbours' linear values, the lower byte is nearer;
        // from 60%, the upper.
        EXPECT_EQ(byteOfLinear(low + (high - low) * 0.4f), i) << i;
        EXPECT_EQ(byteOfLinear(low + (high - low) * 0.6f), i + 1) << i;
    }
    // Out-of-range values are clamped to 0 or 255, and NaN gives 0.
    EXPECT_EQ(byteOfLinear(-1.0f), 0);
    EXPECT_EQ(byteOfLinear(2.0f), 255);
    EXPECT_EQ(byteOfLinear(std::nanf("")), 0);
}
