// Per-frame reset of a mesh and its radii.
#include <cmath>

#include "pipeline/mesh.h"

void Mesh::reset()
{
    for (Polygon& polygon : polygons) polygon.state = polygonActive;
    state = 1;
}

float Mesh::computeRadii()
{
    averageRadius = 0.0f;
    maxRadius = 0.0f;
    for (const Point4& v : localVertices) {
        float distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        averageRadius += distance;
        if (distance > maxRadius) maxRadius = distance;
    }
    // A mesh without vertices keeps an average of 0 rather than dividing by zero.
    if (!localVertices.empty()) averageRadius /= static_cast<float>(localVertices.size());
    return maxRadius;
}
