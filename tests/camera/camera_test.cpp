// Camera set-up, its derived view numbers and the world-to-camera matrix in every order.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "math/trig.h"

static void expectPoint(const Point4& p, float x, float y, float z, float w)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.w, w);
}

static bool sameEntries(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) return false;
        }
    }
    return true;
}

static bool isZero(const Matrix4x4& m)
{
    return sameEntries(m, Matrix4x4());
}

// The demo's camera: at (0, 100, 1), no turn, 90 degrees, 640 by 480.
class DemoCamera : public ::testing::Test {
protected:
    Camera camera;

    void SetUp() override
    {
        buildTrigTables();
        camera.init(0, Point4(0, 100, 1, 5), Point4(0, 0, 0, 7), nullptr, 50, 1000, 90, 640, 480);
    }
};

TEST(Camera, ConstructionLeavesEverythingZero)
{
    Camera camera;
    expectPoint(camera.position, 0, 0, 0, 0);
    expectPoint(camera.target, 0, 0, 0, 0);
    expectPoint(camera.basisZ, 0, 0, 0, 0);
    EXPECT_TRUE(isZero(camera.cameraMatrix));
    EXPECT_TRUE(isZero(camera.extraMatrix2));
    EXPECT_EQ(camera.viewDistance, 0.0f);
    EXPECT_EQ(camera.planes[3].normal.z, 0.0f);
}

TEST_F(DemoCamera, InitDerivesTheViewNumbers)
{
    EXPECT_EQ(camera.attributes, 0);
    EXPECT_EQ(camera.state, 0);
    expectPoint(camera.position, 0, 100, 1, 1);
    expectPoint(camera.direction, 0, 0, 0, 1);
    expectPoint(camera.basisX, 1, 0, 0, 1);
    expectPoint(camera.basisY, 0, 1, 0, 1);
    expectPoint(camera.basisZ, 0, 0, 1, 1);
    expectPoint(camera.target, 0, 0, 0, 0);
    EXPECT_EQ(camera.nearClipZ, 50.0f);
    EXPECT_EQ(camera.farClipZ, 1000.0f);
    EXPECT_EQ(camera.fieldOfView, 90.0f);
    EXPECT_EQ(camera.viewportCenterX, 319.5f);
    EXPECT_EQ(camera.viewportCenterY, 239.5f);
    EXPECT_EQ(camera.aspectRatio, 1.3333334f);
    EXPECT_EQ(camera.viewPlaneWidth, 2.0f);
    EXPECT_EQ(camera.viewPlaneHeight, 1.5f);
    EXPECT_EQ(camera.viewDistance, 1.0f);
    Matrix4x4 identity;
    identity.setIdentity();
    EXPECT_TRUE(sameEntries(camera.cameraMatrix, identity));
    EXPECT_TRUE(sameEntries(camera.extraMatrix1, identity));
    EXPECT_TRUE(sameEntries(camera.extraMatrix2, identity));
}

TEST_F(DemoCamera, TargetAndFieldOfView)
{
    Point4 target(5, 6, 7, 0);
    camera.init(3, Point4(1, 2, 3, 1), Point4(0, 0, 0, 1), &target, 1, 2, 60, 320, 200);
    EXPECT_EQ(camera.attributes, 3);
    expectPoint(camera.target, 5, 6, 7, 1);
    // tan(30 degrees), not its reciprocal.
    EXPECT_NEAR(camera.viewDistance, 0.57735f, 1e-5f);
    EXPECT_EQ(camera.aspectRatio, 1.6f);
}

TEST_F(DemoCamera, NoTurnGivesTheTranslationInEveryOrder)
{
    Matrix4x4 expected;
    expected.setElements(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -100, -1, 1);
    for (std::uint32_t order = 0; order <= 5; ++order) {
        camera.buildCameraMatrix(order);
        EXPECT_TRUE(sameEntries(camera.cameraMatrix, expected)) << "order " << order;
    }
    Point4 p = camera.cameraMatrix.multiplyPoint(Point4(0, 100, 401, 1));
    expectPoint(p, 0, 0, 400, 1);
}

TEST_F(DemoCamera, UnknownOrderGivesTheZeroMatrix)
{
    for (std::uint32_t order : {6u, 7u, 0xFFFFFFFFu}) {
        camera.buildCameraMatrix(CameraRotationOrder::ZXY);
        camera.buildCameraMatrix(order);
        EXPECT_TRUE(isZero(camera.cameraMatrix)) << "order " << order;
    }
}

TEST_F(DemoCamera, TurnAboutZUndoesTheObjectTurn)
{
    camera.direction = Point4(0, 0, 90, 1);
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);
    Point4 p = camera.cameraMatrix.multiplyPoint(Point4(1, 100, 1, 1));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    EXPECT_EQ(p.w, 1.0f);
}

TEST_F(DemoCamera, EachOrderMultipliesItsRotationsInSequence)
{
    camera.position = Point4(3, -4, 5, 1);
    camera.direction = Point4(20, 35, 50, 1);
    float cx = fastCos(20), sx = fastSin(20), cy = fastCos(35), sy = fastSin(35), cz = fastCos(50),
          sz = fastSin(50);
    Matrix4x4 t, mx, my, mz;
    t.setElements(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 4, -5, 1);
    mx.setElements(1, 0, 0, 0, 0, cx, -sx, 0, 0, sx, cx, 0, 0, 0, 0, 1);
    my.setElements(cy, 0, sy, 0, 0, 1, 0, 0, -sy, 0, cy, 0, 0, 0, 0, 1);
    mz.setElements(cz, -sz, 0, 0, sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const Matrix4x4 expected[] = {
        t.multiply(mx.multiply(my).multiply(mz)), t.multiply(my.multiply(mx).multiply(mz)),
        t.multiply(mx.multiply(mz).multiply(my)), t.multiply(my.multiply(mz).multiply(mx)),
        t.multiply(mz.multiply(my).multiply(mx)), t.multiply(mz.multiply(mx).multiply(my)),
    };
    for (std::uint32_t order = 0; order <= 5; ++order) {
        camera.buildCameraMatrix(order);
        EXPECT_TRUE(sameEntries(camera.cameraMatrix, expected[order])) << "order " << order;
        for (std::uint32_t other = 0; other < order; ++other) {
            EXPECT_FALSE(sameEntries(expected[order], expected[other])) << order << " vs " << other;
        }
    }
}

TEST_F(DemoCamera, MatrixChangesOnlyOnRebuild)
{
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);
    Matrix4x4 before = camera.cameraMatrix;
    camera.position.z += 10;
    EXPECT_TRUE(sameEntries(camera.cameraMatrix, before));
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);
    EXPECT_EQ(camera.cameraMatrix.m[3][2], -11.0f);
}
