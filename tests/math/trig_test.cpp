// The trigonometric tables and their interpolated look-ups.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/trig.h"

class TrigTables : public ::testing::Test {
protected:
    void SetUp() override { buildTrigTables(); }
};

// The expected numbers were worked out apart from the code, in double precision: the angle
// i * 0.017453292 rounded to float, its cosine and sine taken in double and rounded to float.
struct TableEntry {
    int degrees;
    float cosine, sine;
};

TEST_F(TrigTables, EntriesAreTheDoubleSineOfTheFloatAngle)
{
    const TableEntry entries[] = {
        {0, 1.0f, 0.0f},
        {1, 0.9998477f, 0.017452406f},
        {30, 0.8660254f, 0.5f},
        {45, 0.70710677f, 0.70710677f},
        {60, 0.49999997f, 0.86602545f},
        {89, 0.017452383f, 0.9998477f},
        // i * k in float misses the exact multiples of pi a little: these entries are not 0.
        {90, -4.371139e-08f, 1.0f},
        {91, -0.017452352f, 0.9998477f},
        {180, -1.0f, -8.742278e-08f},
        {270, 1.1924881e-08f, -1.0f},
        {329, 0.85716724f, -0.51503813f},
        {330, 0.8660253f, -0.5000002f},
        {359, 0.9998477f, -0.017452609f},
        {360, 1.0f, 1.7484555e-07f},
    };
    for (const TableEntry& e : entries) {
        EXPECT_EQ(cosTable[e.degrees], e.cosine) << e.degrees;
        EXPECT_EQ(sinTable[e.degrees], e.sine) << e.degrees;
    }
    // Every entry is within a few float roundings (of the angle and of the result) of the
    // true value at that degree.
    for (int i = 0; i <= 360; ++i) {
        double radians = i * 3.14159265358979323846 / 180.0;
        ASSERT_NEAR(cosTable[i], std::cos(radians), 4e-7) << i;
        ASSERT_NEAR(sinTable[i], std::sin(radians), 4e-7) << i;
    }
}

// Angles with their interpolated cosine and sine: the whole-degree entries around the angle
// taken modulo 360, joined by a straight line (worked out in float arithmetic as above).
struct LookUpCase {
    float angle;
    float cosine, sine;
};

TEST_F(TrigTables, LookUpsWrapAndInterpolate)
{
    const LookUpCase cases[] = {
        {0.0f, 1.0f, 0.0f},
        {90.0f, -4.371139e-08f, 1.0f},
        {45.5f, 0.70088255f, 0.7132233f},       // halfway between 45 and 46
        {12.75f, 0.97531444f, 0.2206912f},
        {360.0f, 1.0f, 0.0f},                   // entry 0, not entry 360
        {720.25f, 0.9999619f, 0.0043631014f},   // as 0.25
        {-90.0f, 1.1924881e-08f, -1.0f},        // as 270
        {-30.5f, 0.8615963f, -0.5075191f},      // as 329.5
        {359.75f, 0.9999619f, -0.004363021f},
        {-0.0f, 1.0f, 0.0f},
        {-720.0f, 1.0f, 0.0f},
        {1e7f + 0.5f, 0.17364815f, -0.9848077f},  // the float 1e7, as 280
    };
    for (const LookUpCase& c : cases) {
        EXPECT_EQ(fastCos(c.angle), c.cosine) << c.angle;
        EXPECT_EQ(fastSin(c.angle), c.sine) << c.angle;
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
    EXPECT_EQ(fastSin(-1e-6f), 1.7484555e-07f);
    EXPECT_EQ(fastCos(-1e-6f), 1.0f);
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
