// The 3D object: vertices in model and transformed coordinates, triangles, world position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/matrix4x4.h"
#include "math/point4.h"
#include "pipeline/polygon.h"

class Camera;
class RenderList;

// Modes of Mesh::transform; any other value makes the call do nothing.
struct TransformMode {
    static constexpr std::int32_t localOnly = 0;           // localVertices in place
    static constexpr std::int32_t transformedOnly = 1;     // transformedVertices in place
    static constexpr std::int32_t localToTransformed = 2;  // localVertices into transformedVertices
};

// Modes of Mesh::modelToWorld (numbered differently from TransformMode); any other value
// makes the call do nothing.
struct WorldMode {
    static constexpr std::int32_t localToTransformed = 0;  // transformed = local + position
    static constexpr std::int32_t transformedOnly = 1;     // transformed += position
};

// localVertices and transformedVertices always have the same length, and every polygon's
// vertexIndices index both. vertexCount and polygonCount are what the file header declared;
// the passes run over the arrays' actual lengths.
class Mesh {
public:
    std::int32_t state = 0;
    float averageRadius = 0.0f;
    float maxRadius = 0.0f;
    Point4 position;
    std::int32_t vertexCount = 0;
    std::int32_t polygonCount = 0;
    std::vector<Point4> localVertices;
    std::vector<Point4> transformedVertices;
    std::vector<Polygon> polygons;
    std::string name;

    // Marks every polygon active (state 1), then the mesh itself.
    void reset();
    // Recomputes both radii from localVertices (0 and 0 without vertices); returns maxRadius.
    float computeRadii();

    // Appends the objects of a PLG file, scaled per axis, and places the mesh at position.
    // False, with the mesh left as it was, when the file cannot be opened or is not a
    // well-formed model (see plg_reader.cpp).
    bool loadPlg(const std::string& fileName, const Point4& scale, const Point4& position);

    // Multiplies the vertices that the TransformMode names by the matrix; stored w is 1.
    void transform(const Matrix4x4& matrix, std::int32_t mode);
    // Moves vertices by position as the WorldMode says; stored w is 1.
    void modelToWorld(std::int32_t mode);
    // Marks with state 4 every taking-part polygon that does not face the camera.
    void removeBackFaces(const Point4& cameraPosition);

    // Appends one self-contained record per polygon to the list and adds to its count.
    void insertIntoRenderList(RenderList& renderList) const;
};

// The passes of a frame after the model's own turn: places the mesh in the world, builds the
// camera matrix in the given rotation order, marks the back faces and carries the vertices to
// screen coordinates (modelToWorld, buildCameraMatrix, removeBackFaces, worldToCamera,
// cameraToPerspective, perspectiveToScreen, in that order).
void placeAndProject(Mesh& mesh, Camera& camera, std::uint32_t order);
