// Filling the render list from a mesh and emptying it between frames.
#include <gtest/gtest.h>

#include "expect_point.h"

#include "pipeline/mesh.h"
#include "pipeline/render_list.h"

// Eight vertices with w 0; index 7 carries the example corner. Three polygons: a normal
// one, a back face and an inactive one.
class MeshWithPolygons : public ::testing::Test {
protected:
    Mesh mesh;
    RenderList list;

    void SetUp() override
    {
        for (int i = 0; i < 8; ++i) {
            float f = static_cast<float>(i);
            mesh.localVertices.push_back(Point4(f, f, f, 0));
            mesh.transformedVertices.push_back(Point4(10 * f, 10 * f, 10 * f, 0));
        }
        mesh.localVertices[7] = Point4(1, 2, 3, 1);
        mesh.transformedVertices[7] = Point4(100.5f, 200.25f, 400, 1);
        mesh.polygons.resize(3);
        setPolygon(0, 7, 7, 7, 1, 0xFF102030u);
        setPolygon(1, 0, 1, 2, 4, 0xFF405060u);
        setPolygon(2, 3, 4, 5, 0, 0xFF708090u);
    }
    void setPolygon(int i, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t state,
                    std::uint32_t colour)
    {
        Polygon& p = mesh.polygons[static_cast<std::size_t>(i)];
        p.vertexIndices[0] = a;
        p.vertexIndices[1] = b;
        p.vertexIndices[2] = c;
        p.state = state;
        p.colour = colour;
    }
};

TEST_F(MeshWithPolygons, RecordsCarryCopiesOfTheirCorners)
{
    mesh.insertIntoRenderList(list);
    ASSERT_EQ(list.polygons.size(), 3u);
    EXPECT_EQ(list.count, 3);

    const Polygon& first = list.polygons[0];
    for (int k = 0; k < 3; ++k) {
        expectPoint(first.localVertices[k], 1, 2, 3, 1);
        expectPoint(first.transformedVertices[k], 100.5f, 200.25f, 400, 1);
        EXPECT_EQ(first.vertexIndices[k], 0);
    }
    // The corners' w of 0 in the mesh arrives as 1.
    expectPoint(list.polygons[1].localVertices[2], 2, 2, 2, 1);
    expectPoint(list.polygons[1].transformedVertices[1], 10, 10, 10, 1);

    // Every state goes in; renderColour copies colour.
    const std::int32_t states[] = {1, 4, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.polygons[i].state, states[i]);
        EXPECT_EQ(list.polygons[i].colour, mesh.polygons[i].colour);
        EXPECT_EQ(list.polygons[i].renderColour, mesh.polygons[i].colour);
    }

    // The records are copies: later changes to the mesh do not reach them.
    mesh.transformedVertices[7] = Point4(0, 0, 0, 1);
    mesh.polygons[0].colour = 0;
    expectPoint(list.polygons[0].transformedVertices[0], 100.5f, 200.25f, 400, 1);
    EXPECT_EQ(list.polygons[0].colour, 0xFF102030u);
}

TEST_F(MeshWithPolygons, InsertingTwiceAppendsTwice)
{
    mesh.insertIntoRenderList(list);
    mesh.insertIntoRenderList(list);
    ASSERT_EQ(list.polygons.size(), 6u);
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(list.polygons[4].state, 4);

    Mesh empty;
    empty.insertIntoRenderList(list);
    EXPECT_EQ(list.count, 6);
}

TEST_F(MeshWithPolygons, ResetEmptiesButKeepsTheStorage)
{
    RenderList fresh;
    fresh.reset();
    EXPECT_TRUE(fresh.polygons.empty());
    EXPECT_EQ(fresh.count, 0);

    mesh.insertIntoRenderList(list);
    std::size_t capacity = list.polygons.capacity();
    const Polygon* storage = list.polygons.data();
    list.reset();
    EXPECT_TRUE(list.polygons.empty());
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.polygons.capacity(), capacity);
    mesh.insertIntoRenderList(list);
    EXPECT_EQ(list.polygons.data(), storage);
    EXPECT_EQ(list.count, 3);
}
