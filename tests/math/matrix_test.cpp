// Matrix construction, products and point transforms for row vectors.
#include <gtest/gtest.h>

#include "math/matrix4x4.h"
#include "math/trig.h"

static Matrix4x4 identity()
{
    // A new matrix is all zero (checked below), so setIdentity is what turns it into the identity.
    Matrix4x4 m;
    m.setIdentity();
    return m;
}

// A matrix whose sixteen entries are all different and not symmetric.
static Matrix4x4 sample()
{
    Matrix4x4 m;
    m.setElements(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    return m;
}

// Compares all sixteen entries exactly, with no tolerance, and names the row and column of each
// mismatch so that one failing entry does not hide the rest.
static void expectEntries(const Matrix4x4& actual, const Matrix4x4& expected)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(actual.m[r][c], expected.m[r][c]) << "entry " << r << "," << c;
    }
}

TEST(Matrix4x4, NewMatrixIsZeroAndZeroAbsorbs)
{
    Matrix4x4 zero;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(zero.m[r][c], 0.0f);
    }
    EXPECT_EQ(zero.row, 0u);
    EXPECT_EQ(zero.column, 0u);
    Matrix4x4 a = sample();
    // A zero operand on either side must give the zero matrix, so the product keeps nothing of the
    // receiver's or the argument's own entries.
    expectEntries(a.multiply(zero), Matrix4x4());
    expectEntries(zero.multiply(a), Matrix4x4());
}

TEST(Matrix4x4, SetElementsFillsRowByRow)
{
    Matrix4x4 m = sample();
    // The arguments go row by row: the 2nd lands at m[0][1], the 5th at m[1][0] and the 15th at
    // m[3][2].
    EXPECT_EQ(m.m[0][1], 2.0f);
    EXPECT_EQ(m.m[1][0], 5.0f);
    EXPECT_EQ(m.m[3][2], 15.0f);
}

TEST(Matrix4x4, MultiplyWithIdentityOnEitherSide)
{
    Matrix4x4 a = sample();
    Matrix4x4 i = identity();
    expectEntries(a.multiply(i), sample());
    expectEntries(i.multiply(a), sample());
}

TEST(Matrix4x4, MultiplyIsRowTimesColumnWithTheReceiverOnTheLeft)
{
    Matrix4x4 a = sample();
    Matrix4x4 b;
    b.setElements(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);  // swaps columns 0/1 and 2/3
    // Worked: entry (0,0) is row 0 of a, (1,2,3,4), times column 0 of b, (0,1,0,0), which gives 2.
    // Each row of a therefore comes out with its columns swapped in pairs, while b times a would
    // swap a's rows instead.
    Matrix4x4 product = a.multiply(b);
    Matrix4x4 expected;
    expected.setElements(2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15);
    expectEntries(product, expected);
    // The index fields served as loop counters; the result's are zero.
    EXPECT_EQ(product.row, 0u);
    EXPECT_EQ(product.column, 0u);
    // The receiver keeps its entries after multiply.
    expectEntries(a, sample());
}

TEST(Matrix4x4, ResultMayBeStoredOverEitherOperand)
{
    Matrix4x4 expected = sample();
    expected = expected.multiply(expected);
    Matrix4x4 a = sample();
    // Receiver, argument and destination are one object, as in the line that builds the expected
    // value, so the pinned entry on the next line is what ties the result to a real square.
    a = a.multiply(a);
    expectEntries(a, expected);
    EXPECT_EQ(a.m[0][0], 90.0f);  // 1*1 + 2*5 + 3*9 + 4*13
}

TEST(Matrix4x4, MultiplyPointWithTranslationsAndW)
{
    Matrix4x4 i = identity();
    // With the identity the point passes through unchanged, w 0.5 included, so multiplyPoint does
    // not force w to 1.
    Point4 p = i.multiplyPoint(Point4(1, 2, 3, 0.5f));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.w, 0.5f);

    Matrix4x4 move = identity();
    // For a row vector, x' = x*m[0][0] + y*m[1][0] + z*m[2][0] + w*m[3][0], and likewise for each
    // column. Row 3 therefore holds the translation, weighted by w: 1 + 10 = 11.
    move.m[3][0] = 10;
    move.m[3][1] = 20;
    move.m[3][2] = 30;
    Point4 moved = move.multiplyPoint(Point4(1, 2, 3, 1));
    EXPECT_EQ(moved.x, 11.0f);
    EXPECT_EQ(moved.y, 22.0f);
    EXPECT_EQ(moved.z, 33.0f);
    EXPECT_EQ(moved.w, 1.0f);

    // With w 0 the translation row is multiplied by zero, so a direction keeps its components.
    Point4 direction = move.multiplyPoint(Point4(1, 2, 3, 0));
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.z, 3.0f);
    EXPECT_EQ(direction.w, 0.0f);

    // All four columns: p * sample() = (1,1,1,1) sums each column.
    Point4 sums = sample().multiplyPoint(Point4(1, 1, 1, 1));
    // 28 = 1 + 5 + 9 + 13, the first column.
    EXPECT_EQ(sums.x, 28.0f);
    EXPECT_EQ(sums.y, 32.0f);
    EXPECT_EQ(sums.z, 36.0f);
    EXPECT_EQ(sums.w, 40.0f);
}

TEST(Matrix4x4, ProductIsNotCommutativeAndTheLeftActsFirst)
{
    // Fills the tables the rotations are built from, since this test has no fixture that does it.
    buildTrigTables();
    Matrix4x4 rx;
    rx.buildRotation(90, 0, 0);
    Matrix4x4 ry;
    ry.buildRotation(0, 90, 0);
    // With row vectors p * (rx * ry) equals (p * rx) * ry, so the receiver rx acts first.
    Matrix4x4 xy = rx.multiply(ry);
    Matrix4x4 yx = ry.multiply(rx);

    // (0, 1, 0): x turns +y to +z, then y turns +z to +x.
    Point4 viaXy = xy.multiplyPoint(Point4(0, 1, 0, 1));
    Point4 stepwise = ry.multiplyPoint(rx.multiplyPoint(Point4(0, 1, 0, 1)));
    EXPECT_EQ(viaXy.x, stepwise.x);
    EXPECT_EQ(viaXy.y, stepwise.y);
    EXPECT_EQ(viaXy.z, stepwise.z);
    EXPECT_NEAR(viaXy.x, 1.0f, 1e-6f);

    // The other order leaves (0, 1, 0) on the z axis.
    Point4 viaYx = yx.multiplyPoint(Point4(0, 1, 0, 1));
    // Rotating about y leaves (0, 1, 0) where it is, and x then turns +y to +z.
    EXPECT_NEAR(viaYx.z, 1.0f, 1e-6f);
    EXPECT_NEAR(viaYx.x, 0.0f, 1e-6f);
}
