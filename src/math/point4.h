// Homogeneous point (x, y, z, w) with the copy rules that the pipeline relies on.
#pragma once

// A point as a row vector. Construction and copying follow four rules:
//   default construction gives (0, 0, 0, 1);
//   construction from four values stores them unchanged;
//   copy construction keeps all four components, w included;
//   assignment copies x, y and z and sets w to 1.
// So an element built in fresh storage (a growing vector, a copied record) keeps its w,
// while an element overwritten in place ends with w = 1.
class Point4 final {
public:
    float x;
    float y;
    float z;
    float w;

    Point4() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Point4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    Point4(const Point4& p) = default;
    Point4& operator=(const Point4& p)
    {
        x = p.x;
        y = p.y;
        z = p.z;
        w = 1.0f;
        return *this;
    }

    // A new point whose four components, w included, are the sums of both points'.
    virtual Point4 add(const Point4& p) const;
    // Adds p's x, y and z to the receiver and sets its w to 1; p.w is ignored.
    virtual void addInPlace(const Point4& p);
};
