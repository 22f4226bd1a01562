// Matrix identity, element setting, products and point transforms.
#include "math/matrix4x4.h"

void Matrix4x4::setIdentity()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
    }
}

void Matrix4x4::setElements(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                            float e8, float e9, float e10, float e11, float e12, float e13, float e14,
                            float e15)
{
    m[0][0] = e0;
    m[0][1] = e1;
    m[0][2] = e2;
    m[0][3] = e3;
    m[1][0] = e4;
    m[1][1] = e5;
    m[1][2] = e6;
    m[1][3] = e7;
    m[2][0] = e8;
    m[2][1] = e9;
    m[2][2] = e10;
    m[2][3] = e11;
    m[3][0] = e12;
    m[3][1] = e13;
    m[3][2] = e14;
    m[3][3] = e15;
}

Matrix4x4 Matrix4x4::multiply(const Matrix4x4& b)
{
    // The whole product is formed in the temporary first, so b may be the receiver itself
    // and the caller may store the result over either operand.
    Matrix4x4 product;
    for (row = 0; row < 4; ++row) {
        for (column = 0; column < 4; ++column) {
            product.m[row][column] = m[row][0] * b.m[0][column] + m[row][1] * b.m[1][column] +
                                     m[row][2] * b.m[2][column] + m[row][3] * b.m[3][column];
        }
    }
    return product;
}

Point4 Matrix4x4::multiplyPoint(const Point4& p) const
{
    float result[4];
    for (int c = 0; c < 4; ++c) {
        result[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + p.w * m[3][c];
    }
    return Point4(result[0], result[1], result[2], result[3]);
}
