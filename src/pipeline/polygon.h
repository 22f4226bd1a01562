// The triangle record shared by the mesh's polygon array and the render list.
#pragma once

#include <cstdint>

#include "math/point4.h"

// Polygon states: 0 inactive, 1 active, 4 back face; right after loading, the file's
// surface descriptor until the first Mesh::reset.
inline constexpr std::int32_t polygonInactive = 0;
inline constexpr std::int32_t polygonActive = 1;
inline constexpr std::int32_t polygonBackFace = 4;
// Back-face removal also passes over a polygon with this bit set; nothing sets it.
inline constexpr std::int32_t polygonSkippedBit = 2;

// In a mesh a polygon is its three vertex indices, colour and state, its points all zero.
// In the render list the same record carries copies of its three corners instead.
//
// Default construction zeroes every field, the points' w included (unlike a default
// Point4). Copy construction keeps every w; assignment sets every point's w to 1, as the
// Point4 rules give member by member.
class Polygon {
public:
    Point4 localVertices[3];
    Point4 transformedVertices[3];
    std::uint32_t colour;        // 0xAARRGGBB
    std::uint32_t renderColour;  // 0 in a mesh; a copy of colour in the render list
    std::int32_t state;
    std::int32_t vertexIndices[3];

    Polygon()
        : localVertices{zero(), zero(), zero()},
          transformedVertices{zero(), zero(), zero()},
          colour(0),
          renderColour(0),
          state(polygonInactive),
          vertexIndices{0, 0, 0}
    {
    }
    Polygon(const Polygon& other) = default;
    Polygon& operator=(const Polygon& other) = default;

private:
    static Point4 zero() { return Point4(0.0f, 0.0f, 0.0f, 0.0f); }
};
