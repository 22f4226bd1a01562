// Three-component float vector with the virtual operations add, addInPlace and toString.
#pragma once

#include <string>

// A direction or offset in 3D; the components are 32-bit floats.
class Vector3 final {
public:
    float x;
    float y;
    float z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    // A new vector, the component-wise sum; the receiver is left alone.
    virtual Vector3 add(const Vector3& v) const;
    // Adds v to the receiver's components.
    virtual void addInPlace(const Vector3& v);
    // The label followed by "<x,y,z>", each component with six decimals.
    virtual std::string toString(std::string label) const;
};
