// Camera set-up, its derived view numbers and the world-to-camera matrix in every order.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "expect_point.h"
#include "math/trig.h"

// Exact float equality of all sixteen entries, which the tests below can use because their
// expected values carry the same rounding as the code.
static bool sameEntries(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) return false;
        }
    }
    return true;
}

// Compares with a default-constructed Matrix4x4, which the construction test expects to hold only
// zeros.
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
        // Filled before init in every test, so each one starts from the same tables.
        buildTrigTables();
        // The position's w of 5 and the direction's w of 7 come back as 1. With a null target
        // pointer, the target stays all zero.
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
    // The centre is (size - 1) / 2, so (640 - 1) / 2 = 319.5 and (480 - 1) / 2 = 239.5. The aspect
    // is 640 / 480, the view plane is 2 wide and 2 / 1.3333334 = 1.5 high, and at 90 degrees the
    // view distance is tan(45 degrees) = 1.
    EXPECT_EQ(camera.viewportCenterX, 319.5f);
    EXPECT_EQ(camera.viewportCenterY, 239.5f);
    EXPECT_EQ(camera.aspectRatio, 1.3333334f);
    EXPECT_EQ(camera.viewPlaneWidth, 2.0f);
    EXPECT_EQ(camera.viewPlaneHeight, 1.5f);
    EXPECT_EQ(camera.viewDistance, 1.0f);
    Matrix4x4 identity;
    identity.setIdentity();
    // init leaves all three matrices as the identity; none is built from the position yet.
    EXPECT_TRUE(sameEntries(camera.cameraMatrix, identity));
    EXPECT_TRUE(sameEntries(camera.extraMatrix1, identity));
    EXPECT_TRUE(sameEntries(camera.extraMatrix2, identity));
}

TEST_F(DemoCamera, TargetAndFieldOfView)
{
    Point4 target(5, 6, 7, 0);
    // The target is copied with its w set to 1, and 320 / 200 gives the aspect of 1.6.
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
    // Row-vector layout: the translation (0, -100, -1) sits in the last row and takes the camera
    // at (0, 100, 1) to the origin. With no turn, every order's rotations are the identity, so all
    // six orders give this matrix.
    expected.setElements(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -100, -1, 1);
    for (std::uint32_t order = 0; order <= 5; ++order) {
        camera.buildCameraMatrix(order);
        EXPECT_TRUE(sameEntries(camera.cameraMatrix, expected)) << "order " << order;
    }
    // (0, 100, 401) lies 400 ahead of the camera along z and comes out at (0, 0, 400).
    Point4 p = camera.cameraMatrix.multiplyPoint(Point4(0, 100, 401, 1));
    expectPoint(p, 0, 0, 400, 1);
}

TEST_F(DemoCamera, UnknownOrderGivesTheZeroMatrix)
{
    for (std::uint32_t order : {6u, 7u, 0xFFFFFFFFu}) {
        // A good order fills the matrix first, so the check shows that an unknown order writes
        // zeros over it instead of keeping the old entries.
        camera.buildCameraMatrix(CameraRotationOrder::ZXY);
        camera.buildCameraMatrix(order);
        EXPECT_TRUE(isZero(camera.cameraMatrix)) << "order " << order;
    }
}

TEST_F(DemoCamera, TurnAboutZUndoesTheObjectTurn)
{
    // A 90-degree turn about z. The point (1, 100, 1) is (1, 0, 0) from the camera, and the matrix
    // turns it by -90 degrees to (0, -1, 0).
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
    // The camera at (3, -4, 5) turned by 20, 35 and 50 degrees about x, y and z. The entries
    // were worked out apart from the code, in double precision rounded to float after every
    // operation as the code does: the translation, then the rotations that undo the
    // camera's turn, first named first.
    camera.position = Point4(3, -4, 5, 1);
    camera.direction = Point4(20, 35, 50, 1);
    // Indexed by the order's number, 0 to 5, in the order of the labels.
    const float expected[6][4][4] = {
        {{0.5265408f, -0.62750685f, 0.57357645f, 0},  // XYZ
         {0.845945f, 0.45374426f, -0.28016648f, 0},
         {-0.08445063f, 0.6327332f, 0.76975113f, 0},
         {2.2264106f, 0.53383136f, -6.690151f, 1}},
        {{0.6768193f, -0.5014082f, 0.53898555f, 0},  // YXZ
         {0.7198463f, 0.6040228f, -0.34202012f, 0},
         {-0.15406787f, 0.6194726f, 0.76975113f, 0},
         {1.6192666f, 0.82295275f, -6.8337927f, 1}},
        {{0.5265408f, -0.76604444f, 0.36868784f, 0},  // XZY
         {0.78583825f, 0.6040228f, 0.13272041f, 0},
         {-0.32436556f, 0.21984631f, 0.92002964f, 0},
         {3.1855583f, 3.6149933f, -5.17533f, 1}},
        {{0.5265408f, -0.39348888f, 0.7536055f, 0},  // YZX
         {0.76604444f, 0.6040228f, -0.21984631f, 0},
         {-0.36868784f, 0.69305336f, 0.6194726f, 0},
         {3.3279943f, 0.13129115f, -6.237565f, 1}},
        {{0.5265408f, -0.5937476f, 0.6084559f, 0},  // ZYX
         {0.62750685f, 0.7543013f, 0.19304058f, 0},
         {-0.57357645f, 0.28016648f, 0.76975113f, 0},
         {3.7982872f, 3.3976157f, -4.901961f, 1}},
        {{0.37626228f, -0.7198463f, 0.5833078f, 0},  // ZXY
         {0.7536055f, 0.6040228f, 0.2592975f, 0},
         {-0.53898555f, 0.34202012f, 0.76975113f, 0},
         {4.5805626f, 2.8655295f, -4.561489f, 1}},
    };
    for (std::uint32_t order = 0; order <= 5; ++order) {
        camera.buildCameraMatrix(order);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Exact comparison, since the expected entries were rounded the same way.
                EXPECT_EQ(camera.cameraMatrix.m[r][c], expected[order][r][c])
                    << "order " << order << ", entry " << r << "," << c;
            }
        }
    }
    // Whatever the order, the camera's own position goes to the origin.
    for (std::uint32_t order = 0; order <= 5; ++order) {
        camera.buildCameraMatrix(order);
        Point4 origin = camera.cameraMatrix.multiplyPoint(Point4(3, -4, 5, 1));
        EXPECT_NEAR(origin.x, 0.0f, 1e-5f) << "order " << order;
        EXPECT_NEAR(origin.y, 0.0f, 1e-5f) << "order " << order;
        EXPECT_NEAR(origin.z, 0.0f, 1e-5f) << "order " << order;
    }
}

TEST_F(DemoCamera, MatrixChangesOnlyOnRebuild)
{
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);
    Matrix4x4 before = camera.cameraMatrix;
    camera.position.z += 10;
    // The matrix is what the last build made. Moving the camera leaves it alone until the next
    // build, when z goes from 1 to 11 and the translation entry becomes -11.
    EXPECT_TRUE(sameEntries(camera.cameraMatrix, before));
    camera.buildCameraMatrix(CameraRotationOrder::ZXY);
    EXPECT_EQ(camera.cameraMatrix.m[3][2], -11.0f);
}
