// The Euler-angle camera: position, angles, view parameters and the world-to-camera matrix.
#pragma once

#include <cstdint>

#include "math/matrix4x4.h"
#include "math/point4.h"
#include "math/vector3.h"

class Mesh;  // named, never included: a circle (pipeline/ includes camera/) that the passes below close

// Rotation sequences of Camera::buildCameraMatrix; the first rotation named is the first a
// point meets. Any other value gives the zero matrix.
struct CameraRotationOrder {
    static constexpr std::uint32_t XYZ = 0;
    static constexpr std::uint32_t YXZ = 1;
    static constexpr std::uint32_t XZY = 2;
    static constexpr std::uint32_t YZX = 3;
    static constexpr std::uint32_t ZYX = 4;
    static constexpr std::uint32_t ZXY = 5;
};

// A clipping plane record; the camera keeps four, all zero, and nothing reads them.
class CameraPlane {
public:
    Vector3 point;
    Vector3 normal;
};

// Construction leaves every field zero: the points (0, 0, 0, 0), the matrices zero. The
// pipeline reads position, direction, viewDistance, the viewport's size, aspectRatio and
// cameraMatrix; the other fields are set by init and read by nothing. They stay because they
// are the camera's published record of its view (the basis, the target, the clip distances and
// planes, the view plane, the two spare matrices left at identity), pinned by the camera's tests.
class Camera {
public:
    std::int32_t state;
    std::int32_t attributes;
    Point4 position;
    Point4 direction;  // rotation angles in degrees about x, y and z
    Point4 basisX;
    Point4 basisY;
    Point4 basisZ;
    Point4 target;
    float viewDistance;  // tangent of half the field of view
    float fieldOfView;   // degrees
    float nearClipZ;
    float farClipZ;
    CameraPlane planes[4];
    float viewPlaneHeight;
    float viewPlaneWidth;
    float viewportWidth;
    float viewportHeight;
    float viewportCenterX;
    float viewportCenterY;
    float aspectRatio;
    Matrix4x4 cameraMatrix;
    Matrix4x4 extraMatrix1;
    Matrix4x4 extraMatrix2;

    Camera();

    // Sets the camera up; target may be null. The viewport width and height must not be 0.
    void init(std::int32_t attributes, const Point4& position, const Point4& direction,
              const Point4* target, float nearClipZ, float farClipZ, float fieldOfView,
              float viewportWidth, float viewportHeight);
    // Rebuilds cameraMatrix = T * R from position and direction in the given rotation order.
    void buildCameraMatrix(std::uint32_t order);

    // The camera passes over a mesh's transformedVertices (defined with the pipeline).
    // World to camera space by cameraMatrix.
    void worldToCamera(Mesh& mesh) const;
    // Camera space to perspective: x and y divided by depth, scaled by viewDistance and aspect.
    void cameraToPerspective(Mesh& mesh) const;
    // Perspective to screen pixels, (0, 0) top left.
    void perspectiveToScreen(Mesh& mesh) const;
};
