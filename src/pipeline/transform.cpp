// The mesh's own passes: matrix transform, model to world, back-face marking.
#include <cassert>
#include <cstddef>

#include "pipeline/mesh.h"

// Each vertex is stored by Point4 assignment, so the w that the product computes is dropped.
static void transformArray(const std::vector<Point4>& source, std::vector<Point4>& target,
                           const Matrix4x4& matrix)
{
    assert(target.size() >= source.size());
    for (std::size_t i = 0; i < source.size(); ++i) target[i] = matrix.multiplyPoint(source[i]);
}

// The mode picks the source and target arrays; any other mode leaves both untouched.
void Mesh::transform(const Matrix4x4& matrix, std::int32_t mode)
{
    switch (mode) {
    // In place is fine here: each vertex is read whole before its own slot is written, and no
    // other slot is touched.
    case TransformMode::localOnly: transformArray(localVertices, localVertices, matrix); break;
    case TransformMode::transformedOnly:
        transformArray(transformedVertices, transformedVertices, matrix);
        break;
    case TransformMode::localToTransformed: transformArray(localVertices, transformedVertices, matrix); break;
    default: break;
    }
}

void Mesh::modelToWorld(std::int32_t mode)
{
    // localToTransformed rebuilds the world positions from the model, so repeating it gives the
    // same result; transformedOnly adds the position again on each call.
    if (mode == WorldMode::localToTransformed) {
        assert(transformedVertices.size() == localVertices.size());
        for (std::size_t i = 0; i < localVertices.size(); ++i) {
            transformedVertices[i] = localVertices[i].add(position);
        }
    } else if (mode == WorldMode::transformedOnly) {
        for (Point4& vertex : transformedVertices) vertex.addInPlace(position);
    }
}

// The corner of a polygon in transformedVertices.
static const Point4& corner(const std::vector<Point4>& vertices, std::int32_t index)
{
    assert(index >= 0 && static_cast<std::size_t>(index) < vertices.size());
    return vertices[static_cast<std::size_t>(index)];
}

void Mesh::removeBackFaces(const Point4& cameraPosition)
{
    for (Polygon& polygon : polygons) {
        // The state is tested by bits, so any state with bit 2 or 4 set is passed over, 3 and 6 as
        // well as 4; polygons already marked stay as they are.
        if (polygon.state == polygonInactive || (polygon.state & polygonSkippedBit) != 0 ||
            (polygon.state & polygonBackFace) != 0) {
            continue;
        }
        const Point4& p0 = corner(transformedVertices, polygon.vertexIndices[0]);
        const Point4& p1 = corner(transformedVertices, polygon.vertexIndices[1]);
        const Point4& p2 = corner(transformedVertices, polygon.vertexIndices[2]);
        float ux = p1.x - p0.x;
        float uy = p1.y - p0.y;
        float uz = p1.z - p0.z;
        float vx = p2.x - p0.x;
        float vy = p2.y - p0.y;
        float vz = p2.z - p0.z;
        // The normal is u × v, so its sign follows the corner order: p0 (0,0,0), p1 (1,0,0), p2
        // (0,1,0) give n (0,0,1), and a camera at (0,0,-5) gives facing -5, a back face.
        float nx = uy * vz - uz * vy;
        float ny = uz * vx - ux * vz;
        float nz = ux * vy - uy * vx;
        float ex = cameraPosition.x - p0.x;
        float ey = cameraPosition.y - p0.y;
        float ez = cameraPosition.z - p0.z;
        // A camera in the polygon's plane sees a back face; a NaN product leaves the state.
        float facing = nx * ex + ny * ey + nz * ez;
        // The whole state is replaced by 4, not just the bit set.
        if (facing <= 0.0f) polygon.state = polygonBackFace;
    }
}
