// 4 by 4 float matrix for row vectors (p' = p * M): products, point transforms, rotations.
#pragma once

#include <cstdint>

#include "math/point4.h"

// Entries m[r][c] in row-major order. A new matrix is the zero matrix, not the identity.
// Translations sit in the bottom row; in a product A * B the transform A acts first.
class Matrix4x4 {
public:
    float m[4][4];
    std::uint32_t row;     // outer loop counter of multiply; no meaning between calls
    std::uint32_t column;  // inner loop counter of multiply; no meaning between calls

    Matrix4x4() : m{}, row(0), column(0) {}

    // Writes the sixteen entries of the identity; the counters are left alone.
    void setIdentity();
    // Stores sixteen values in row order: e0 into m[0][0], e1 into m[0][1], ..., e15 into m[3][3].
    void setElements(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                     float e8, float e9, float e10, float e11, float e12, float e13, float e14, float e15);
    // The product receiver * b. The receiver's entries are not changed, but its row and
    // column fields serve as the loop counters. The result may be stored over either operand.
    Matrix4x4 multiply(const Matrix4x4& b);
    // The row vector p times this matrix, all four components; no division by w.
    Point4 multiplyPoint(const Point4& p) const;
    // Overwrites the matrix with the Euler rotation for three angles in degrees: x first,
    // then y, then z; an axis whose |angle| is not above angleEpsilon takes no part.
    void buildRotation(float angleX, float angleY, float angleZ);
};

// Angles whose magnitude is at most this many degrees count as zero in buildRotation.
inline constexpr float angleEpsilon = 0.00001f;
