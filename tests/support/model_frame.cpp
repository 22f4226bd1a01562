// The scene's camera and the model's pipeline of one frame.
#include "model_frame.h"

#include "camera/camera.h"
#include "math/matrix4x4.h"
#include "pipeline/mesh.h"
#include "pipeline/render_list.h"

void setUpSceneCamera(Camera& camera)
{
    camera.init(0, Point4(0, 100, 1, 1), Point4(0, 0, 0, 1), nullptr, 50, 1000, 90, 640, 480);
}

void runModelFrame(Mesh& mesh, Camera& camera, RenderList& list)
{
    Matrix4x4 spin;
    mesh.reset();
    // The rotation's third angle is the 5 degrees about the viewing axis, applied to the local
    // vertices before placing and projecting.
    spin.buildRotation(0, 0, 5);
    mesh.transform(spin, TransformMode::localOnly);
    placeAndProject(mesh, camera, CameraRotationOrder::ZXY);
    // The list is reset first, so that it is refilled with this frame's triangles alone.
    list.reset();
    mesh.insertIntoRenderList(list);
}
