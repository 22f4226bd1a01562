// The trigonometric tables and their interpolated look-ups.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/trig.h"

class TrigTables : public ::testing::Test {
protected:
    void SetUp() override { buildTrigTables(); }
};

TEST_F(TrigTables, EntriesAreTheDoubleSineOfTheFloatAngle)
{
    const float k = 0.017453292f;
    for (int i = 0; i <= 360; ++i) {
        float radians = static_cast<float>(i) * k;
        ASSERT_EQ(cosTable[i], static_cast<float>(std::cos(static_cast<double>(radians)))) << i;
        ASSERT_EQ(sinTable[i], static_cast<float>(std::sin(static_cast<double>(radians)))) << i;
    }
    EXPECT_EQ(cosTable[0], 1.0f);
    EXPECT_EQ(sinTable[90], 1.0f);
    EXPECT_EQ(cosTable[180], -1.0f);
    // i * k in float misses the exact multiples of pi a little: these entries are not 0.
    EXPECT_EQ(cosTable[90], -4.37113883e-08f);
    EXPECT_EQ(sinTable[180], -8.74227766e-08f);
    EXPECT_EQ(sinTable[360], 1.74845553e-07f);
}

// Table entries at whole degrees i and the fraction between i and i + 1.
struct LookUpCase {
    float angle;
    int index;
    float fraction;
};

TEST_F(TrigTables, LookUpsWrapAndInterpolate)
{
    const LookUpCase cases[] = {
        {0.0f, 0, 0.0f},    {90.0f, 90, 0.0f},  {45.5f, 45, 0.5f},    {360.0f, 0, 0.0f},
        {720.25f, 0, 0.25f}, {-90.0f, 270, 0.0f}, {-30.5f, 329, 0.5f}, {359.75f, 359, 0.75f},
        {-0.0f, 0, 0.0f},   {-720.0f, 0, 0.0f},  {1e7f + 0.5f, 280, 0.0f},
    };
    for (const LookUpCase& c : cases) {
        int i = c.index;
        float cosine = cosTable[i] + (cosTable[i + 1] - cosTable[i]) * c.fraction;
        float sine = sinTable[i] + (sinTable[i + 1] - sinTable[i]) * c.fraction;
        EXPECT_EQ(fastCos(c.angle), cosine) << c.angle;
        EXPECT_EQ(fastSin(c.angle), sine) << c.angle;
    }
    EXPECT_EQ(fastCos(360.0f), fastCos(0.0f));
    EXPECT_EQ(fastCos(720.25f), fastCos(0.25f));
    // Interpolating along the chord lands slightly inside the circle.
    EXPECT_LT(fastSin(45.5f), std::sin(45.5 * 3.14159265358979 / 180.0));
}

TEST_F(TrigTables, TinyNegativeAngleWrapsToTheLastEntry)
{
    // -1e-6 + 360 rounds to exactly 360 in float: the result is entry 360, with nothing
    // read beyond the table.
    EXPECT_EQ(std::fmod(-1e-6f, 360.0f) + 360.0f, 360.0f);
    EXPECT_EQ(fastSin(-1e-6f), sinTable[360]);
    EXPECT_EQ(fastCos(-1e-6f), cosTable[360]);
}

TEST_F(TrigTables, NonFiniteAnglesGiveNaN)
{
    const float angles[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float angle : angles) {
        EXPECT_TRUE(std::isnan(fastCos(angle))) << angle;
        EXPECT_TRUE(std::isnan(fastSin(angle))) << angle;
    }
}
