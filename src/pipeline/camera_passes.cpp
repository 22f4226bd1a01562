// The camera's passes over a mesh: to camera space, to perspective, to screen pixels.
#include "camera/camera.h"
#include "pipeline/mesh.h"

void Camera::worldToCamera(Mesh& mesh) const
{
    for (Point4& vertex : mesh.transformedVertices) vertex = cameraMatrix.multiplyPoint(vertex);
}

void Camera::cameraToPerspective(Mesh& mesh) const
{
    // No test of the depth: a vertex at depth 0 gets non-finite x and y, and one behind the
    // camera is projected through the centre; clipping is the rasterizer's work.
    float d = viewDistance;
    float a = aspectRatio;
    for (Point4& vertex : mesh.transformedVertices) {
        vertex.x = (vertex.x / vertex.z) * d;
        vertex.y = ((vertex.y / vertex.z) * a) * d;
    }
}

void Camera::perspectiveToScreen(Mesh& mesh) const
{
    float halfWidth = viewportWidth * 0.5f - 0.5f;
    float halfHeight = viewportHeight * 0.5f - 0.5f;
    for (Point4& vertex : mesh.transformedVertices) {
        vertex.x = (vertex.x + 1.0f) * halfWidth;
        vertex.y = halfHeight - halfHeight * vertex.y;
    }
}

void placeAndProject(Mesh& mesh, Camera& camera, std::uint32_t order)
{
    mesh.modelToWorld(WorldMode::localToTransformed);
    camera.buildCameraMatrix(order);
    mesh.removeBackFaces(camera.position);
    camera.worldToCamera(mesh);
    camera.cameraToPerspective(mesh);
    camera.perspectiveToScreen(mesh);
}
