// The transform passes: matrix modes, model to world, back faces, camera, perspective, screen.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "expect_point.h"

#include "camera/camera.h"
#include "math/trig.h"
#include "pipeline/mesh.h"

// Two vertices whose transformed copies hold markers with w 0.
class TwoVertices : public ::testing::Test {
protected:
    Mesh mesh;

    void SetUp() override
    {
        mesh.localVertices = {Point4(1, 2, 3, 1), Point4(-4, 5, -6, 1)};
        // The markers have w 0, so a pass that multiplies by the stored w ignores any translation
        // on them until some pass writes w 1.
        mesh.transformedVertices = {Point4(7, 7, 7, 0), Point4(8, 8, 8, 0)};
    }
    // Puts the offsets in the bottom row, so a point multiplied as a row picks them up scaled by
    // its w: w 1 moves it and w 0 does not.
    static Matrix4x4 translation(float x, float y, float z)
    {
        Matrix4x4 m;
        m.setIdentity();
        m.m[3][0] = x;
        m.m[3][1] = y;
        m.m[3][2] = z;
        return m;
    }
};

TEST_F(TwoVertices, TransformModes)
{
    // A w of 5 in the product is dropped: every stored vertex ends with w 1.
    Matrix4x4 move = translation(10, 0, 0);
    // The checks below show a product w of 5 is replaced by 1, not divided through: local
    // (1,2,3,1) becomes (11,2,3,1), not (2.2,0.4,0.6).
    move.m[3][3] = 5;

    mesh.transform(move, TransformMode::localOnly);
    expectPoint(mesh.localVertices[0], 11, 2, 3, 1);
    expectPoint(mesh.localVertices[1], 6, 5, -6, 1);
    expectPoint(mesh.transformedVertices[0], 7, 7, 7, 0);

    // The product uses the stored w: the markers' w of 0 ignores the translation.
    mesh.transform(move, TransformMode::transformedOnly);
    expectPoint(mesh.transformedVertices[1], 8, 8, 8, 1);
    // The first pass wrote w 1, so this pass now adds the 10: (8,8,8,1) becomes (18,8,8,1).
    mesh.transform(move, TransformMode::transformedOnly);
    expectPoint(mesh.transformedVertices[1], 18, 8, 8, 1);
    expectPoint(mesh.localVertices[0], 11, 2, 3, 1);

    Matrix4x4 identity;
    identity.setIdentity();
    // The identity in this mode copies the locals over the markers and leaves the locals as they
    // were.
    mesh.transform(identity, TransformMode::localToTransformed);
    expectPoint(mesh.transformedVertices[0], 11, 2, 3, 1);
    expectPoint(mesh.transformedVertices[1], 6, 5, -6, 1);
    expectPoint(mesh.localVertices[1], 6, 5, -6, 1);
}

TEST_F(TwoVertices, UnknownModesDoNothing)
{
    // Mode 3 goes to transform but 2 to modelToWorld, so each call gets a number its pass does not
    // handle, and the vertices must stay as set up.
    for (std::int32_t mode : {3, -1, 100}) {
        mesh.transform(translation(1, 1, 1), mode);
        mesh.modelToWorld(mode == 3 ? 2 : mode);
    }
    expectPoint(mesh.localVertices[0], 1, 2, 3, 1);
    expectPoint(mesh.transformedVertices[0], 7, 7, 7, 0);
}

TEST_F(TwoVertices, ModelToWorld)
{
    mesh.position = Point4(0, 0, 400, 1);
    mesh.modelToWorld(WorldMode::localToTransformed);
    expectPoint(mesh.transformedVertices[0], 1, 2, 403, 1);
    expectPoint(mesh.transformedVertices[1], -4, 5, 394, 1);

    mesh.position = Point4(1, 2, 3, 1);
    // Each call adds the position to the transformed vertices again: (1,2,403) plus twice (1,2,3)
    // gives (3,6,409). The mode above instead starts from the locals on every call.
    mesh.modelToWorld(WorldMode::transformedOnly);
    mesh.modelToWorld(WorldMode::transformedOnly);
    expectPoint(mesh.transformedVertices[0], 3, 6, 409, 1);
    expectPoint(mesh.localVertices[0], 1, 2, 3, 1);
}

// expected is the polygon's whole state after removeBackFaces.
struct BackFaceCase {
    const char* label;
    std::int32_t state;
    Point4 camera;
    std::int32_t expected;
};

TEST(RemoveBackFaces, MarksPolygonsFacingAway)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BackFaceCase cases[] = {
        {"camera in front", 1, Point4(0, 0, 10, 1), 1},
        {"camera behind", 1, Point4(0, 0, -10, 1), 4},
        {"camera in the plane", 1, Point4(5, 5, 0, 1), 4},
        {"inactive", 0, Point4(0, 0, -10, 1), 0},
        {"already a back face", 4, Point4(0, 0, 10, 1), 4},
        {"bit 2 set", 2, Point4(0, 0, -10, 1), 2},
        {"descriptor", 0x11, Point4(0, 0, -10, 1), 4},
        {"NaN product", 1, Point4(nan, 0, 0, 1), 1},
    };
    // Taken in index order the corners are (0,0,0), (1,0,0), (0,1,0), with normal (0,0,1). Seen
    // from (0,0,10) the dot product is 10 and the face stays. From z -10 it is -10, and from
    // inside the plane it is 0; both are marked 4.
    for (const BackFaceCase& c : cases) {
        Mesh mesh;
        // Corners listed 2, 0, 1 in the array: the passes go through the indices.
        mesh.transformedVertices = {Point4(0, 1, 0, 1), Point4(0, 0, 0, 1), Point4(1, 0, 0, 1)};
        mesh.localVertices = mesh.transformedVertices;
        Polygon polygon;
        polygon.state = c.state;
        polygon.vertexIndices[0] = 1;
        polygon.vertexIndices[1] = 2;
        polygon.vertexIndices[2] = 0;
        mesh.polygons.push_back(polygon);
        mesh.removeBackFaces(c.camera);
        // Only states 1 and 0x11 get marked. 0, 2 and 4 are left as they are. 0x11 ends as exactly
        // 4 instead of gaining a bit, and a NaN product does not count as facing away.
        EXPECT_EQ(mesh.polygons[0].state, c.expected) << c.label;
    }
}

TEST(CameraPasses, PerspectiveAndScreenExamples)
{
    buildTrigTables();
    Camera camera;
    // The position (0,100,1) becomes the origin, and the 640 by 480 viewport gives the 4/3 aspect
    // that the y projection uses.
    camera.init(0, Point4(0, 100, 1, 1), Point4(0, 0, 0, 1), nullptr, 50, 1000, 90, 640, 480);
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);

    Mesh mesh;
    mesh.transformedVertices = {Point4(100, 175, 401, 1), Point4(0, 100, 1, 1)};
    // Zero angles leave only the subtraction of the position: (100,175,401) becomes (100,75,400).
    camera.worldToCamera(mesh);
    expectPoint(mesh.transformedVertices[0], 100, 75, 400, 1);

    // x is divided by z, and y is also scaled by the aspect: 100/400 = 0.25 and 75·4/3/400 = 0.25.
    // The second vertex sits at the camera, so its z is 0.
    camera.cameraToPerspective(mesh);
    expectPoint(mesh.transformedVertices[0], 0.25f, 0.25f, 400, 1);
    // Depth 0 gives non-finite coordinates and no error.
    EXPECT_FALSE(std::isfinite(mesh.transformedVertices[1].x));
    EXPECT_FALSE(std::isfinite(mesh.transformedVertices[1].y));

    // Each axis maps through half the size less a half, 319.5 and 239.5, with y flipped: 319.5 +
    // 319.5·0.25 = 399.375 and 239.5 − 239.5·0.25 = 179.625.
    camera.perspectiveToScreen(mesh);
    expectPoint(mesh.transformedVertices[0], 399.375f, 179.625f, 400, 1);

    // The corners of the perspective square land on the first and last pixels, and the w 0 shows
    // this pass leaves w alone.
    mesh.transformedVertices = {Point4(-1, 1, 7, 0), Point4(1, -1, 7, 0), Point4(0, 0, 7, 0)};
    camera.perspectiveToScreen(mesh);
    expectPoint(mesh.transformedVertices[0], 0, 0, 7, 0);
    expectPoint(mesh.transformedVertices[1], 639, 479, 7, 0);
    expectPoint(mesh.transformedVertices[2], 319.5f, 239.5f, 7, 0);
}

TEST(CameraPasses, BehindTheCameraProjectsThroughTheCentre)
{
    Camera camera;
    camera.init(0, Point4(0, 0, 0, 1), Point4(0, 0, 0, 1), nullptr, 50, 1000, 90, 640, 480);
    Mesh mesh;
    mesh.transformedVertices = {Point4(100, 75, -400, 1)};
    // A negative z flips both signs instead of being culled. This pass runs without trig tables or
    // a built camera matrix.
    camera.cameraToPerspective(mesh);
    expectPoint(mesh.transformedVertices[0], -0.25f, -0.25f, -400, 1);
}
