// Camera set-up and its world-to-camera matrix.
#include <cmath>

#include "camera/camera.h"
#include "math/exact_trig.h"
#include "math/trig.h"

// The camera's points start all zero, w included, unlike a default Point4.
static Point4 zeroPoint()
{
    return Point4(0.0f, 0.0f, 0.0f, 0.0f);
}

Camera::Camera()
    : state(0),
      attributes(0),
      position(zeroPoint()),
      direction(zeroPoint()),
      basisX(zeroPoint()),
      basisY(zeroPoint()),
      basisZ(zeroPoint()),
      target(zeroPoint()),
      viewDistance(0.0f),
      fieldOfView(0.0f),
      nearClipZ(0.0f),
      farClipZ(0.0f),
      planes{},
      viewPlaneHeight(0.0f),
      viewPlaneWidth(0.0f),
      viewportWidth(0.0f),
      viewportHeight(0.0f),
      viewportCenterX(0.0f),
      viewportCenterY(0.0f),
      aspectRatio(0.0f)
{
}

void Camera::init(std::int32_t attributes, const Point4& position, const Point4& direction,
                  const Point4* target, float nearClipZ, float farClipZ, float fieldOfView,
                  float viewportWidth, float viewportHeight)
{
    this->attributes = attributes;
    this->position = Point4(position.x, position.y, position.z, 1.0f);
    this->direction = Point4(direction.x, direction.y, direction.z, 1.0f);
    basisX = Point4(1.0f, 0.0f, 0.0f, 1.0f);
    basisY = Point4(0.0f, 1.0f, 0.0f, 1.0f);
    basisZ = Point4(0.0f, 0.0f, 1.0f, 1.0f);
    if (target != nullptr) {
        this->target = Point4(target->x, target->y, target->z, 1.0f);
    } else {
        // Written field by field: a Point4 assignment would make w 1.
        this->target.x = 0.0f;
        this->target.y = 0.0f;
        this->target.z = 0.0f;
        this->target.w = 0.0f;
    }
    this->nearClipZ = nearClipZ;
    this->farClipZ = farClipZ;
    this->fieldOfView = fieldOfView;
    this->viewportWidth = viewportWidth;
    this->viewportHeight = viewportHeight;
    viewportCenterX = (viewportWidth - 1.0f) * 0.5f;
    viewportCenterY = (viewportHeight - 1.0f) * 0.5f;
    aspectRatio = viewportWidth / viewportHeight;
    cameraMatrix.setIdentity();
    extraMatrix1.setIdentity();
    extraMatrix2.setIdentity();
    viewPlaneWidth = 2.0f;
    viewPlaneHeight = 2.0f / aspectRatio;
    // The tangent of half the field of view in radians (the factor is pi/360 as a float),
    // taken in double by our own evaluation and rounded, like the trigonometric tables.
    float halfAngle = fieldOfView * 0.008726646f;
    viewDistance = static_cast<float>(tangentOf(static_cast<double>(halfAngle)));
    for (CameraPlane& plane : planes) plane.point = Vector3(0.0f, 0.0f, 0.0f);
}

void Camera::buildCameraMatrix(std::uint32_t order)
{
    Matrix4x4 translation;
    translation.setIdentity();
    translation.m[3][0] = -position.x;
    translation.m[3][1] = -position.y;
    translation.m[3][2] = -position.z;

    // All three pairs on every call; each matrix is the inverse (transpose) of the matching
    // single-axis rotation of buildRotation, so the world turns by the negated angles.
    float cx = fastCos(direction.x);
    float sx = fastSin(direction.x);
    float cy = fastCos(direction.y);
    float sy = fastSin(direction.y);
    float cz = fastCos(direction.z);
    float sz = fastSin(direction.z);
    Matrix4x4 mx;
    mx.setElements(1, 0, 0, 0, 0, cx, -sx, 0, 0, sx, cx, 0, 0, 0, 0, 1);
    Matrix4x4 my;
    my.setElements(cy, 0, sy, 0, 0, 1, 0, 0, -sy, 0, cy, 0, 0, 0, 0, 1);
    Matrix4x4 mz;
    mz.setElements(cz, -sz, 0, 0, sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

    Matrix4x4 rotation;  // stays zero for an unknown order
    switch (order) {
    case CameraRotationOrder::XYZ: rotation = mx.multiply(my).multiply(mz); break;
    case CameraRotationOrder::YXZ: rotation = my.multiply(mx).multiply(mz); break;
    case CameraRotationOrder::XZY: rotation = mx.multiply(mz).multiply(my); break;
    case CameraRotationOrder::YZX: rotation = my.multiply(mz).multiply(mx); break;
    case CameraRotationOrder::ZYX: rotation = mz.multiply(my).multiply(mx); break;
    case CameraRotationOrder::ZXY: rotation = mz.multiply(mx).multiply(my); break;
    default: break;
    }
    cameraMatrix = translation.multiply(rotation);
}
