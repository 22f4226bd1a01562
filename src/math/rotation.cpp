// Euler rotation matrices built from the trigonometric tables.
#include <cmath>

#include "math/matrix4x4.h"
#include "math/trig.h"

// The single-axis rotations for row vectors: a positive angle turns +y toward +z (x axis),
// +z toward +x (y axis) and +x toward +y (z axis).
static Matrix4x4 rotationX(float angle)
{
    float c = fastCos(angle);
    float s = fastSin(angle);
    Matrix4x4 rotation;
    rotation.setElements(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return rotation;
}

static Matrix4x4 rotationY(float angle)
{
    float c = fastCos(angle);
    float s = fastSin(angle);
    Matrix4x4 rotation;
    rotation.setElements(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return rotation;
}

static Matrix4x4 rotationZ(float angle)
{
    float c = fastCos(angle);
    float s = fastSin(angle);
    Matrix4x4 rotation;
    rotation.setElements(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return rotation;
}

void Matrix4x4::buildRotation(float angleX, float angleY, float angleZ)
{
    setIdentity();
    // A NaN angle fails the comparison and so counts as zero.
    bool hasX = std::fabs(angleX) > angleEpsilon;
    bool hasY = std::fabs(angleY) > angleEpsilon;
    bool hasZ = std::fabs(angleZ) > angleEpsilon;
    if (!hasX && !hasY && !hasZ) return;

    // Only the axes present are looked up and multiplied, in the order x, y, z.
    Matrix4x4 result;
    bool started = false;
    if (hasX) {
        result = rotationX(angleX);
        started = true;
    }
    if (hasY) {
        Matrix4x4 ry = rotationY(angleY);
        result = started ? result.multiply(ry) : ry;
        started = true;
    }
    if (hasZ) {
        Matrix4x4 rz = rotationZ(angleZ);
        result = started ? result.multiply(rz) : rz;
    }
    *this = result;
}
