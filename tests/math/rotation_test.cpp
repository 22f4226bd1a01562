// Euler rotation matrices: the angle threshold, the single-axis forms and their order.
#include <limits>

#include <gtest/gtest.h>

#include "math/matrix4x4.h"
#include "math/trig.h"

class Rotation : public ::testing::Test {
protected:
    void SetUp() override { buildTrigTables(); }
};

static Matrix4x4 fromRows(float e0, float e1, float e2, float e3, float e4, float e5, float e6,
                          float e7, float e8, float e9, float e10, float e11, float e12, float e13,
                          float e14, float e15)
{
    Matrix4x4 m;
    m.setElements(e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15);
    return m;
}

// A rotation with the given upper-left 3 x 3 entries, row by row.
static Matrix4x4 turn(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return fromRows(a, b, c, 0, d, e, f, 0, g, h, i, 0, 0, 0, 0, 1);
}

static Matrix4x4 identity()
{
    return fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

struct RotationCase {
    const char* label;
    float x, y, z;
    Matrix4x4 expected;
};

// The entries were worked out apart from the code, in double precision rounded to float
// after every operation: the table entries, interpolated between whole degrees, and the
// products of the single-axis rotations in the order x, y, z.
TEST_F(Rotation, ThresholdAndCombinationOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Matrix4x4 x30 = turn(1, 0, 0, 0, 0.8660254f, 0.5f, 0, -0.5f, 0.8660254f);
    const Matrix4x4 y40 = turn(0.76604444f, 0, -0.6427876f, 0, 1, 0, 0.6427876f, 0, 0.76604444f);
    const RotationCase cases[] = {
        {"none", 0, 0, 0, identity()},
        {"below threshold", 0.000009f, 0, 0, identity()},
        {"at threshold", 0.00001f, -0.00001f, 0.00001f, identity()},
        {"NaN counts as zero", nan, nan, nan, identity()},
        {"negative above threshold", -0.00002f, 0, 0, turn(1, 0, 0, 0, 1, -3.5762787e-07f, 0, 3.5762787e-07f, 1)},
        {"x", 30, 0, 0, x30},
        {"y", 0, 40, 0, y40},
        {"z", 0, 0, 5, turn(0.9961947f, 0.08715574f, 0, -0.08715574f, 0.9961947f, 0, 0, 0, 1)},
        {"x y", 90, 90, 0,
         turn(-4.371139e-08f, 0, -1, 1, -4.371139e-08f, -4.371139e-08f, -4.371139e-08f, -1, 1.9106855e-15f)},
        {"x z", 30, 0, 50,
         turn(0.64278764f, 0.76604444f, 0, -0.66341394f, 0.5566704f, 0.5f, 0.38302222f, -0.32139382f, 0.8660254f)},
        {"y z", 0, 40, 50,
         turn(0.4924039f, 0.58682406f, -0.6427876f, -0.76604444f, 0.64278764f, 0, 0.4131759f, 0.49240384f, 0.76604444f)},
        {"x y z", 30, 40, 50,
         turn(0.4924039f, 0.58682406f, -0.6427876f, -0.45682597f, 0.80287236f, 0.38302222f, 0.74084306f, 0.10504043f,
              0.66341394f)},
        {"y and NaN z", 0, 40, nan, y40},
    };
    for (const RotationCase& c : cases) {
        Matrix4x4 m;
        m.setElements(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        m.buildRotation(c.x, c.y, c.z);
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_EQ(m.m[r][k], c.expected.m[r][k]) << c.label << ", entry " << r << "," << k;
        }
    }
}

TEST_F(Rotation, PositiveAnglesTurnTheAxesAsDocumented)
{
    Matrix4x4 m;
    m.buildRotation(0, 0, 5);
    EXPECT_EQ(m.m[0][0], 0.9961947f);
    EXPECT_EQ(m.m[0][1], 0.08715574f);
    EXPECT_EQ(m.m[1][0], -0.08715574f);

    // x turns +y toward +z, y turns +z toward +x, z turns +x toward +y.
    m.buildRotation(90, 0, 0);
    EXPECT_NEAR(m.multiplyPoint(Point4(0, 1, 0, 1)).z, 1.0f, 1e-6f);
    m.buildRotation(0, 90, 0);
    EXPECT_NEAR(m.multiplyPoint(Point4(0, 0, 1, 1)).x, 1.0f, 1e-6f);
    m.buildRotation(0, 0, 90);
    EXPECT_NEAR(m.multiplyPoint(Point4(1, 0, 0, 1)).y, 1.0f, 1e-6f);

    // x first, then y: (0, 1, 0) goes to +z and then to +x.
    m.buildRotation(90, 90, 0);
    Point4 p = m.multiplyPoint(Point4(0, 1, 0, 1));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
}
