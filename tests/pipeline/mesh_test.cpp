// The polygon record's copy rules, a new mesh, reset and the radii.
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/mesh.h"

// A polygon whose six points have w 0 and whose other fields are all set.
static Polygon markedPolygon()
{
    // A default Polygon is all zero, w included (see the next test). The six points keep w 0 while
    // every other field gets a distinct value per corner, which is what lets a copy be told from
    // an assignment.
    Polygon p;
    for (int k = 0; k < 3; ++k) {
        float f = static_cast<float>(k);
        p.localVertices[k].x = 1 + f;
        p.localVertices[k].y = 2 + f;
        p.localVertices[k].z = 3 + f;
        p.transformedVertices[k].x = 10 + f;
        p.transformedVertices[k].y = 20 + f;
        p.transformedVertices[k].z = 30 + f;
        p.vertexIndices[k] = 7 + k;
    }
    p.colour = 0xFF123456u;
    p.renderColour = 0xFF654321u;
    p.state = 0x1f;
    return p;
}

// The w argument is what every point of a must carry, not b's w. Only x and z of the local points
// and y of the transformed ones are compared.
static void expectSameFields(const Polygon& a, const Polygon& b, float w)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.localVertices[k].x, b.localVertices[k].x);
        EXPECT_EQ(a.localVertices[k].z, b.localVertices[k].z);
        EXPECT_EQ(a.transformedVertices[k].y, b.transformedVertices[k].y);
        EXPECT_EQ(a.localVertices[k].w, w);
        EXPECT_EQ(a.transformedVertices[k].w, w);
        EXPECT_EQ(a.vertexIndices[k], b.vertexIndices[k]);
    }
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.renderColour, b.renderColour);
    EXPECT_EQ(a.state, b.state);
}

TEST(Polygon, DefaultIsAllZeroWIncluded)
{
    Polygon p;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.localVertices[k].w, 0.0f);
        EXPECT_EQ(p.transformedVertices[k].w, 0.0f);
        EXPECT_EQ(p.localVertices[k].x, 0.0f);
        EXPECT_EQ(p.vertexIndices[k], 0);
    }
    EXPECT_EQ(p.colour, 0u);
    EXPECT_EQ(p.renderColour, 0u);
    EXPECT_EQ(p.state, 0);
}

TEST(Polygon, CopyKeepsWAndAssignmentSetsItToOne)
{
    Polygon source = markedPolygon();
    Polygon copied(source);
    expectSameFields(copied, source, 0.0f);

    Polygon assigned;
    assigned = source;
    expectSameFields(assigned, source, 1.0f);

    // Appending copy-constructs, also when the array grows.
    std::vector<Polygon> polygons;
    for (int i = 0; i < 20; ++i) polygons.push_back(source);
    // Every element, the first ones included, still has w 0, so none went through assignment when
    // the storage moved.
    for (const Polygon& p : polygons) expectSameFields(p, source, 0.0f);
}

TEST(Mesh, NewMeshIsEmptyAtTheOrigin)
{
    Mesh mesh;
    EXPECT_EQ(mesh.state, 0);
    EXPECT_EQ(mesh.position.z, 0.0f);
    // Position w starts at 1, while every other default checked here is zero or empty.
    EXPECT_EQ(mesh.position.w, 1.0f);
    EXPECT_EQ(mesh.averageRadius, 0.0f);
    EXPECT_EQ(mesh.maxRadius, 0.0f);
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.polygonCount, 0);
    EXPECT_TRUE(mesh.localVertices.empty());
    EXPECT_TRUE(mesh.transformedVertices.empty());
    EXPECT_TRUE(mesh.polygons.empty());
    EXPECT_TRUE(mesh.name.empty());
}

TEST(Mesh, ResetActivatesEveryPolygonAndTheMesh)
{
    Mesh empty;
    // A mesh with no polygons still has its own state set to 1.
    empty.reset();
    EXPECT_EQ(empty.state, 1);

    Mesh mesh;
    // Starting states 0, 4, 0x1f and 2 all end as 1, so reset overwrites the state rather than
    // adding a bit to it.
    for (std::int32_t state : {0, 4, 0x1f, 2}) {
        mesh.polygons.push_back(Polygon());
        mesh.polygons.back().state = state;
    }
    mesh.reset();
    for (const Polygon& p : mesh.polygons) EXPECT_EQ(p.state, 1);
    EXPECT_EQ(mesh.state, 1);
}

struct RadiiCase {
    std::vector<Point4> vertices;
    float average;
    float max;
};

TEST(Mesh, ComputeRadii)
{
    // Worked: (3,4,0) and (0,0,2) have lengths 5 and 2, so the average is 3.5 and the max 5. An
    // empty list gives 0 for both, not NaN.
    const RadiiCase cases[] = {
        {{Point4(3, 4, 0, 1), Point4(0, 0, 2, 1)}, 3.5f, 5.0f},
        {{Point4(10, 0, 0, 1), Point4(1, 0, 0, 1)}, 5.5f, 10.0f},
        {{Point4(0, 0, 0, 1)}, 0.0f, 0.0f},
        {{Point4(0, -3, 4, 99)}, 5.0f, 5.0f},  // w takes no part
        {{}, 0.0f, 0.0f},
    };
    for (const RadiiCase& c : cases) {
        Mesh mesh;
        mesh.localVertices = c.vertices;
        // Stale values 77 and 88, larger than every expected radius, show that computeRadii starts
        // both from zero rather than keeping or adding to them.
        mesh.averageRadius = 77;
        mesh.maxRadius = 88;
        for (int pass = 0; pass < 2; ++pass) {  // both radii start again from 0
            // The return value is the maximum radius, and the second pass shows that a repeat call
            // gives the same numbers.
            EXPECT_EQ(mesh.computeRadii(), c.max);
            EXPECT_EQ(mesh.averageRadius, c.average);
            EXPECT_EQ(mesh.maxRadius, c.max);
        }
    }
}
