// Reading PLG model files: line kinds, sections, several objects, colours and refusals.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "math/random.h"
#include "pipeline/mesh.h"

// Writes each test's file into the test temporary folder and removes it afterwards.
class PlgFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "vortan_plg_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".plg";

    void write(const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    bool load(Mesh& mesh, const std::string& text, Point4 scale = Point4(2, 2, 2, 1),
              Point4 position = Point4(0, 0, 400, 0))
    {
        write(text);
        return mesh.loadPlg(path, scale, position);
    }
    void TearDown() override { std::remove(path.c_str()); }
};

static const char* const triFile = "# a triangle\n\ntri 3 1\n0 0 0\n1 0 0\n0 1 0\n1f 3 0 1 2\n";

static void expectPoint(const Point4& p, float x, float y, float z, float w)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.w, w);
}

// The mesh that triFile gives with the scale 2 and the position (0, 0, 400).
static void expectTri(const Mesh& mesh)
{
    EXPECT_EQ(mesh.name, "tri");
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.polygonCount, 1);
    ASSERT_EQ(mesh.localVertices.size(), 3u);
    ASSERT_EQ(mesh.transformedVertices.size(), 3u);
    expectPoint(mesh.localVertices[0], 0, 0, 0, 1);
    expectPoint(mesh.localVertices[1], 2, 0, 0, 1);
    expectPoint(mesh.localVertices[2], 0, 2, 0, 1);
    for (const Point4& p : mesh.transformedVertices) expectPoint(p, 0, 0, 0, 0);
    EXPECT_EQ(mesh.averageRadius, 4.0f / 3.0f);
    EXPECT_EQ(mesh.maxRadius, 2.0f);
    expectPoint(mesh.position, 0, 0, 400, 1);
    ASSERT_EQ(mesh.polygons.size(), 1u);
    const Polygon& p = mesh.polygons[0];
    EXPECT_EQ(p.state, 0x1f);
    EXPECT_EQ(p.vertexIndices[0], 0);
    EXPECT_EQ(p.vertexIndices[1], 1);
    EXPECT_EQ(p.vertexIndices[2], 2);
    EXPECT_EQ(p.colour >> 24, 0xFFu);
    EXPECT_EQ(p.renderColour, 0u);
    EXPECT_EQ(p.localVertices[0].w, 0.0f);
}

TEST_F(PlgFile, LayoutVariantsGiveTheSameMesh)
{
    const std::string variants[] = {
        triFile,
        "# a triangle\r\n\r\ntri 3 1\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n1f 3 0 1 2\r\n",
        "tri 3 1\n0 0 0\n# between vertices\n1 0 0\n\n7\n\r\n0 1 0\n#\n5\n1f 3 0 1 2",
        "tri 3 1 extra\n0 0 0 9\n1 0 0 9\n0 1 0 9\n1f 3 0 1 2 1\n\n\n#end\n",
        "\t tri\t3   1\n  0 0 0\n 1 0 0\n0 1 0\n 0x1f 4 0 1 2\n",
        "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1F 99 0 1 2\n" + std::string(100000, '#') + "\n",
    };
    for (const std::string& text : variants) {
        Mesh mesh;
        EXPECT_TRUE(load(mesh, text)) << text;
        expectTri(mesh);
    }
}

TEST_F(PlgFile, DescriptorIsHexadecimalAndMissingFieldsStayZero)
{
    Mesh mesh;
    ASSERT_TRUE(load(mesh, "d 4 4\n1 2\n #5 5 5\n4 5 6\n7 8 9\n10 3 0 1 2\n0 3 2 1 0\n2 3 1\nzz 3 1 1 1\n",
                     Point4(1, 1, 1, 1)));
    expectPoint(mesh.localVertices[0], 1, 2, 0, 1);
    // Only a '#' in the very first column makes a comment.
    expectPoint(mesh.localVertices[1], 0, 0, 0, 1);
    expectPoint(mesh.localVertices[2], 4, 5, 6, 1);
    ASSERT_EQ(mesh.polygons.size(), 4u);
    EXPECT_EQ(mesh.polygons[0].state, 16);
    EXPECT_EQ(mesh.polygons[1].state, 0);
    EXPECT_EQ(mesh.polygons[1].vertexIndices[0], 2);
    EXPECT_EQ(mesh.polygons[2].state, 2);
    EXPECT_EQ(mesh.polygons[2].vertexIndices[0], 1);
    EXPECT_EQ(mesh.polygons[2].vertexIndices[1], 0);
    EXPECT_EQ(mesh.polygons[2].vertexIndices[2], 0);
    // A descriptor that does not convert stops the line: nothing after it is read.
    EXPECT_EQ(mesh.polygons[3].state, 0);
    EXPECT_EQ(mesh.polygons[3].vertexIndices[0], 0);
}

TEST_F(PlgFile, ColoursComeFromTheSharedSequenceForEachPolygonLine)
{
    RandomSequence expected = randomSequence;
    Mesh mesh;
    ASSERT_TRUE(load(mesh, "c 3 3\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 2\n# no colour\n7\n1 3 0 2 1\n1 3 1 2 0\n"));
    ASSERT_EQ(mesh.polygons.size(), 3u);
    for (const Polygon& p : mesh.polygons) {
        std::uint32_t red = static_cast<std::uint32_t>(expected.next() % 255);
        std::uint32_t green = static_cast<std::uint32_t>(expected.next() % 255);
        std::uint32_t blue = static_cast<std::uint32_t>(expected.next() % 255);
        EXPECT_EQ(p.colour, 0xFF000000u | red << 16 | green << 8 | blue);
    }
    // The reader drew exactly nine values.
    EXPECT_EQ(nextRandom(), expected.next());
}

TEST_F(PlgFile, SecondObjectAppendsAndIndexesTheWholeArray)
{
    Mesh mesh;
    ASSERT_TRUE(load(mesh, std::string(triFile) + "quad 2 1\n3 4 0\n0 0 5\n1 3 4 3 0\n", Point4(1, 1, 1, 1)));
    EXPECT_EQ(mesh.name, "quad");
    EXPECT_EQ(mesh.vertexCount, 2);
    EXPECT_EQ(mesh.polygonCount, 1);
    ASSERT_EQ(mesh.localVertices.size(), 5u);
    EXPECT_EQ(mesh.transformedVertices.size(), 5u);
    EXPECT_EQ(mesh.maxRadius, 5.0f);
    EXPECT_EQ(mesh.averageRadius, 12.0f / 5.0f);  // 0 + 1 + 1 + 5 + 5
    ASSERT_EQ(mesh.polygons.size(), 2u);
    EXPECT_EQ(mesh.polygons[1].vertexIndices[0], 4);
    EXPECT_EQ(mesh.polygons[1].vertexIndices[1], 3);
}

TEST_F(PlgFile, SecondLoadAppendsAndReplacesNameCountsAndPosition)
{
    Mesh mesh;
    ASSERT_TRUE(load(mesh, triFile));
    ASSERT_TRUE(load(mesh, "two 1 1\n5 5 5\n1 3 3 3 3\n", Point4(1, 1, 1, 1), Point4(7, 8, 9, 0)));
    EXPECT_EQ(mesh.name, "two");
    EXPECT_EQ(mesh.vertexCount, 1);
    EXPECT_EQ(mesh.localVertices.size(), 4u);
    EXPECT_EQ(mesh.polygons.size(), 2u);
    expectPoint(mesh.position, 7, 8, 9, 1);
}

TEST_F(PlgFile, EmptyFilesAndEmptySections)
{
    const std::string texts[] = {"", "# only\n\n#comments\n1\n", "\r\n\r\n"};
    for (const std::string& text : texts) {
        Mesh mesh;
        mesh.maxRadius = 3;
        EXPECT_TRUE(load(mesh, text));
        expectPoint(mesh.position, 0, 0, 400, 1);
        EXPECT_TRUE(mesh.localVertices.empty());
        EXPECT_EQ(mesh.maxRadius, 3.0f);  // computeRadii did not run
    }
    Mesh mesh;
    mesh.maxRadius = 3;
    EXPECT_TRUE(load(mesh, "none 0 -2\n"));
    EXPECT_EQ(mesh.name, "none");
    EXPECT_EQ(mesh.polygonCount, -2);
    EXPECT_EQ(mesh.maxRadius, 0.0f);
    EXPECT_EQ(mesh.averageRadius, 0.0f);
}

TEST_F(PlgFile, NameOfExactly255CharactersIsAccepted)
{
    Mesh mesh;
    std::string name(255, 'n');
    EXPECT_TRUE(load(mesh, name + " 0 0\n"));
    EXPECT_EQ(mesh.name, name);
}

TEST_F(PlgFile, MalformedFilesAreRefusedAndLeaveTheMeshAsItWas)
{
    const std::string refused[] = {
        "tri 3 1\n0 0 0\n1 0 0\n",                       // ends inside the vertex section
        "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n",                // ends before the polygon section
        "tri 3 2\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 2\n# x\n", // ends inside the polygon section
        "    \n0 0 0\n",                                  // header of white space only
        "tri\n",                                          // name without counts
        "tri 3\n0 0 0\n1 0 0\n0 1 0\n",                   // one count only
        "tri x 1\n",                                      // count that does not convert
        "tri 99999999999 1\n",                            // count beyond 32 bits
        std::string(256, 'n') + " 0 0\n",                 // name over 255 characters
        "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 4\n",      // index past the end (4 vertices)
        "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1 3 -1 1 2\n",     // negative index
        "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 4294967298\n",  // index beyond 32 bits
        "tri 0 1\n1 3 0 0 1\n",                           // index 1 of a single vertex
        std::string(triFile) + "more 1 1\n0 0 0\n",       // second object cut short
    };
    for (const std::string& text : refused) {
        Mesh mesh;
        ASSERT_TRUE(load(mesh, "keep 1 1\n1 2 3\n1 3 0 0 0\n", Point4(1, 1, 1, 1), Point4(4, 5, 6, 0)));
        mesh.position.w = 0;
        EXPECT_FALSE(load(mesh, text)) << text;
        EXPECT_EQ(mesh.name, "keep") << text;
        EXPECT_EQ(mesh.vertexCount, 1);
        EXPECT_EQ(mesh.polygonCount, 1);
        EXPECT_EQ(mesh.localVertices.size(), 1u);
        EXPECT_EQ(mesh.transformedVertices.size(), 1u);
        EXPECT_EQ(mesh.polygons.size(), 1u);
        EXPECT_EQ(mesh.maxRadius, std::sqrt(14.0f));
        expectPoint(mesh.position, 4, 5, 6, 0);
    }
}

TEST_F(PlgFile, UnreadableFilesAreRefusedWithoutChange)
{
    Mesh mesh;
    mesh.position = Point4(1, 2, 3, 1);
    EXPECT_FALSE(mesh.loadPlg(path + ".missing", Point4(1, 1, 1, 1), Point4(9, 9, 9, 1)));
    EXPECT_FALSE(mesh.loadPlg(::testing::TempDir(), Point4(1, 1, 1, 1), Point4(9, 9, 9, 1)));
    expectPoint(mesh.position, 1, 2, 3, 1);
    EXPECT_TRUE(mesh.localVertices.empty());
}
