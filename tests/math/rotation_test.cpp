// Euler rotation matrices: the angle threshold, the single-axis forms and their order.
#include <cmath>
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

static Matrix4x4 rx(float a)
{
    float c = fastCos(a), s = fastSin(a);
    return fromRows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

static Matrix4x4 ry(float a)
{
    float c = fastCos(a), s = fastSin(a);
    return fromRows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

static Matrix4x4 rz(float a)
{
    float c = fastCos(a), s = fastSin(a);
    return fromRows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

static Matrix4x4 identity()
{
    return fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

static bool sameEntries(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) return false;
        }
    }
    return true;
}

struct RotationCase {
    const char* label;
    float x, y, z;
    Matrix4x4 expected;
};

TEST_F(Rotation, ThresholdAndCombinationOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RotationCase cases[] = {
        {"none", 0, 0, 0, identity()},
        {"below threshold", 0.000009f, 0, 0, identity()},
        {"at threshold", 0.00001f, -0.00001f, 0.00001f, identity()},
        {"NaN counts as zero", nan, nan, nan, identity()},
        {"negative above threshold", -0.00002f, 0, 0, rx(-0.00002f)},
        {"x", 30, 0, 0, rx(30)},
        {"y", 0, 40, 0, ry(40)},
        {"z", 0, 0, 5, rz(5)},
        {"x y", 90, 90, 0, rx(90).multiply(ry(90))},
        {"x z", 30, 0, 50, rx(30).multiply(rz(50))},
        {"y z", 0, 40, 50, ry(40).multiply(rz(50))},
        {"x y z", 30, 40, 50, rx(30).multiply(ry(40)).multiply(rz(50))},
        {"y and NaN z", 0, 40, nan, ry(40)},
    };
    for (const RotationCase& c : cases) {
        Matrix4x4 m;
        m.setElements(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        m.buildRotation(c.x, c.y, c.z);
        EXPECT_TRUE(sameEntries(m, c.expected)) << c.label;
    }
}

TEST_F(Rotation, PositiveAnglesTurnTheAxesAsDocumented)
{
    Matrix4x4 m;
    m.buildRotation(0, 0, 5);
    EXPECT_EQ(m.m[0][0], fastCos(5));
    EXPECT_EQ(m.m[0][1], fastSin(5));
    EXPECT_EQ(m.m[1][0], -fastSin(5));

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
