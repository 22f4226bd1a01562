// One frame's whole pipeline on a cube read from a file; later frames allocate nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "math/trig.h"
#include "model_frame.h"
#include "pipeline/mesh.h"
#include "pipeline/render_list.h"

// Counts the allocations of the whole test program while counting is on.
static bool countingAllocations = false;
static long allocations = 0;

void* operator new(std::size_t size)
{
    if (countingAllocations) ++allocations;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

// A cube of half-size 10; every face wound so that (p1 - p0) x (p2 - p0) points outward.
// Vertex i has x, y, z positive where bits 0, 1, 2 of i are set.
static const char* const cubeFile =
    "# cube\ncube 8 12\n"
    "-10 -10 -10\n10 -10 -10\n-10 10 -10\n10 10 -10\n-10 -10 10\n10 -10 10\n-10 10 10\n10 10 10\n"
    "1 3 0 2 3\n1 3 0 3 1\n"   // -z, toward the camera
    "1 3 4 5 7\n1 3 4 7 6\n"   // +z
    "1 3 0 4 6\n1 3 0 6 2\n"   // -x
    "1 3 1 3 7\n1 3 1 7 5\n"   // +x
    "1 3 0 1 5\n1 3 0 5 4\n"   // -y
    "1 3 2 6 7\n1 3 2 7 3\n";  // +y, toward the camera above


class CubeScene : public ::testing::Test {
protected:
    Mesh mesh;
    Camera camera;
    RenderList list;

    void SetUp() override
    {
        buildTrigTables();
        std::string path = ::testing::TempDir() + "vortan_cube.plg";
        std::ofstream(path, std::ios::binary) << cubeFile;
        ASSERT_TRUE(mesh.loadPlg(path, Point4(1, 1, 1, 1), Point4(0, 0, 400, 1)));
        std::remove(path.c_str());
        setUpSceneCamera(camera);
    }
};

TEST_F(CubeScene, FirstFrameKeepsTheFacesTowardTheCameraAndProjectsThem)
{
    runModelFrame(mesh, camera, list);
    ASSERT_EQ(list.count, 12);
    for (int i = 0; i < 12; ++i) {
        bool facing = i < 2 || i >= 10;  // the -z and +y faces
        EXPECT_EQ(list.polygons[static_cast<std::size_t>(i)].state, facing ? 1 : 4) << "polygon " << i;
    }
    // Each corner: turned 5 degrees about z, placed at depth 400, seen from (0, 100, 1).
    const double turn = 5.0 * 3.14159265358979 / 180.0;
    const float corners[8][3] = {{-10, -10, -10}, {10, -10, -10}, {-10, 10, -10}, {10, 10, -10},
                                 {-10, -10, 10},  {10, -10, 10},  {-10, 10, 10},  {10, 10, 10}};
    for (std::size_t i = 0; i < 12; ++i) {
        const Polygon& record = list.polygons[i];
        for (int k = 0; k < 3; ++k) {
            const float* c = corners[mesh.polygons[i].vertexIndices[k]];
            double x = c[0] * std::cos(turn) - c[1] * std::sin(turn);
            double y = c[0] * std::sin(turn) + c[1] * std::cos(turn) - 100.0;
            double z = c[2] + 400.0 - 1.0;
            EXPECT_NEAR(record.transformedVertices[k].x, 319.5 + 319.5 * x / z, 2e-3);
            EXPECT_NEAR(record.transformedVertices[k].y, 239.5 - 239.5 * (4.0 / 3.0) * y / z, 2e-3);
            EXPECT_NEAR(record.transformedVertices[k].z, z, 1e-3);
            EXPECT_NEAR(record.localVertices[k].z, c[2], 1e-6);
        }
    }
}

TEST_F(CubeScene, FramesAfterTheFirstAllocateNothing)
{
    runModelFrame(mesh, camera, list);
    countingAllocations = true;
    for (int frame = 0; frame < 100; ++frame) {
        mesh.position.z -= 3.0f;
        runModelFrame(mesh, camera, list);
    }
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(list.count, 12);
}
