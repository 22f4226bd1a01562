// Vector and point arithmetic and the vector's text form.
#include <cstdio>

#include "math/point4.h"
#include "math/vector3.h"

Vector3 Vector3::add(const Vector3& v) const
{
    return Vector3(x + v.x, y + v.y, z + v.z);
}

void Vector3::addInPlace(const Vector3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
}

std::string Vector3::toString(std::string label) const
{
    const char* format = "%s<%f,%f,%f>";
    double dx = x;
    double dy = y;
    double dz = z;
    // A first call with no buffer only measures the text; a negative result means an encoding
    // error and gives an empty string.
    int length = std::snprintf(nullptr, 0, format, label.c_str(), dx, dy, dz);
    if (length <= 0) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    // Size plus one lets snprintf write its terminating null into the slot the string already
    // keeps past its last character.
    std::snprintf(text.data(), text.size() + 1, format, label.c_str(), dx, dy, dz);
    return text;
}

Point4 Point4::add(const Point4& p) const
{
    // w is summed too, so two points with w 1 give a point with w 2.
    return Point4(x + p.x, y + p.y, z + p.z, w + p.w);
}

void Point4::addInPlace(const Point4& p)
{
    x += p.x;
    y += p.y;
    z += p.z;
    w = 1.0f;
}
