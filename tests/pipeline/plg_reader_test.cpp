// Reading PLG models: line kinds, sections, objects, colours, fields as sscanf reads them, refusals.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "address_space.h"
#include "expect_point.h"
#include "plg_scanf.h"

#include "math/random.h"
#include "pipeline/mesh.h"
#include "pipeline/plg_reader.h"

// Both meshes hold the same values, bit for bit.
static void expectSameMesh(const Mesh& a, const Mesh& b)
{
    // Compares the bytes of the two values, so a NaN equals a NaN with the same bits and 0 differs
    // from -0, where == would say otherwise.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto samePoint = [&](const Point4& p, const Point4& q) {
        return same(p.x, q.x) && same(p.y, q.y) && same(p.z, q.z) && same(p.w, q.w);
    };
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.polygonCount, b.polygonCount);
    EXPECT_TRUE(same(a.averageRadius, b.averageRadius) && same(a.maxRadius, b.maxRadius));
    EXPECT_TRUE(samePoint(a.position, b.position));
    ASSERT_EQ(a.localVertices.size(), b.localVertices.size());
    ASSERT_EQ(a.transformedVertices.size(), b.transformedVertices.size());
    for (std::size_t i = 0; i < a.localVertices.size(); ++i) {
        EXPECT_TRUE(samePoint(a.localVertices[i], b.localVertices[i])) << "vertex " << i;
        EXPECT_TRUE(samePoint(a.transformedVertices[i], b.transformedVertices[i])) << "vertex " << i;
    }
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    for (std::size_t i = 0; i < a.polygons.size(); ++i) {
        const Polygon& p = a.polygons[i];
        const Polygon& q = b.polygons[i];
        // Polygons are compared by state, colour and indices only; their vertex copies and
        // renderColour take no part.
        EXPECT_TRUE(p.state == q.state && p.colour == q.colour && p.vertexIndices[0] == q.vertexIndices[0] &&
                    p.vertexIndices[1] == q.vertexIndices[1] && p.vertexIndices[2] == q.vertexIndices[2])
            << "polygon " << i;
    }
}

// Writes each test's file into the test temporary folder and removes it afterwards. Every
// load also reads the same text from memory into a copy of the mesh, from the same point of
// the random sequence, and checks that both ways give the same answer and the same mesh.
class PlgFile : public ::testing::Test {
protected:
    // The process id keeps apart the runs of two builds at the same time.
    std::string path = ::testing::TempDir() + "vortan_plg_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".plg";

    void write(const std::string& text)
    {
        // Truncating matters because a test may write several texts to the one path, and a shorter
        // text must not keep the tail of a longer one.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The default position has w 0, yet loads that succeed end with w 1, so the reader sets w
    // itself.
    bool load(Mesh& mesh, const std::string& text, Point4 scale = Point4(2, 2, 2, 1),
              Point4 position = Point4(0, 0, 400, 0))
    {
        // Taken before the file read changes mesh, so both reads start from the same mesh, earlier
        // objects included.
        Mesh fromMemory = mesh;
        RandomSequence before = randomSequence;
        bool readFromMemory = loadPlgText(fromMemory, text, scale, position);
        RandomSequence afterMemory = randomSequence;
        // Puts the sequence back so the file read draws the same colours from the same point. The
        // file read's draws are the ones left in effect afterwards.
        randomSequence = before;

        write(text);
        bool loaded = mesh.loadPlg(path, scale, position);
        EXPECT_EQ(readFromMemory, loaded) << "from memory and from the file";
        expectSameMesh(fromMemory, mesh);
        // Comparing the whole sequence object byte for byte checks that the file read drew exactly
        // as many values as the memory read.
        EXPECT_EQ(std::memcmp(&afterMemory, &randomSequence, sizeof afterMemory), 0) << "random values drawn";
        return loaded;
    }
    void TearDown() override { std::remove(path.c_str()); }
};

// A comment line, a blank line, a header of name, vertex count and polygon count, three vertex
// lines, and one polygon line of descriptor, corner count and three indices.
static const char* const triFile = "# a triangle\n\ntri 3 1\n0 0 0\n1 0 0\n0 1 0\n1f 3 0 1 2\n";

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
    // The transformed array gets one all-zero point per vertex, w 0 included; only the local
    // points are filled.
    for (const Point4& p : mesh.transformedVertices) expectPoint(p, 0, 0, 0, 0);
    // Worked: after scaling by 2 the distances are 0, 2 and 2, so the average is 4/3 and the max
    // is 2.
    EXPECT_EQ(mesh.averageRadius, 4.0f / 3.0f);
    EXPECT_EQ(mesh.maxRadius, 2.0f);
    // The position was passed with w 0 but comes out with w 1.
    expectPoint(mesh.position, 0, 0, 400, 1);
    ASSERT_EQ(mesh.polygons.size(), 1u);
    const Polygon& p = mesh.polygons[0];
    // The descriptor is read in hexadecimal: 1f becomes 0x1f.
    EXPECT_EQ(p.state, 0x1f);
    EXPECT_EQ(p.vertexIndices[0], 0);
    EXPECT_EQ(p.vertexIndices[1], 1);
    EXPECT_EQ(p.vertexIndices[2], 2);
    // Only the alpha byte is fixed; the other three come from the random sequence.
    EXPECT_EQ(p.colour >> 24, 0xFFu);
    EXPECT_EQ(p.renderColour, 0u);
    // The polygon's own vertex copies stay as a default Polygon has them.
    EXPECT_EQ(p.localVertices[0].w, 0.0f);
}

TEST_F(PlgFile, LayoutVariantsGiveTheSameMesh)
{
    // The same triangle under several layouts. These cover CR LF endings and comments or
    // one-character lines such as 7, 5 and # between records. They also cover fields after the
    // last one read, tabs and leading blanks, and a 0x prefix or capital hex descriptor whose
    // corner count is not 3. The last has a 100000-byte comment after the end.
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
    // Worked, header of 4 and 4: "1 2" gives (1,2,0), and " #5 5 5" starts with a blank, so it is
    // read as a vertex and gives (0,0,0). Descriptors 10, 0 and 2 give states 16, 0 and 2, and "2
    // 3 1" leaves its last two indices 0.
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
    // A copy of the shared sequence before the load; load puts the sequence back between its two
    // reads, so the file read draws from this same point.
    RandomSequence expected = randomSequence;
    Mesh mesh;
    ASSERT_TRUE(load(mesh, "c 3 3\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 2\n# no colour\n7\n1 3 0 2 1\n1 3 1 2 0\n"));
    ASSERT_EQ(mesh.polygons.size(), 3u);
    for (const Polygon& p : mesh.polygons) {
        // For each polygon line, red, green and blue are drawn in that order, each as next() %
        // 255, so from 0 to 254. The comment and one-character lines draw nothing.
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
    // The quad's header counts only its own 2 vertices, yet its indices 4 and 3 are positions in
    // the whole 5-vertex array, after the triangle's three.
    ASSERT_TRUE(load(mesh, std::string(triFile) + "quad 2 1\n3 4 0\n0 0 5\n1 3 4 3 0\n", Point4(1, 1, 1, 1)));
    EXPECT_EQ(mesh.name, "quad");
    EXPECT_EQ(mesh.vertexCount, 2);
    EXPECT_EQ(mesh.polygonCount, 1);
    ASSERT_EQ(mesh.localVertices.size(), 5u);
    EXPECT_EQ(mesh.transformedVertices.size(), 5u);
    // The radii are taken over the whole array, both objects' vertices, not over the last object
    // alone.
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
    // Index 3 is the single new vertex, appended after the triangle's three. Name, counts and
    // position come from this load, with w set to 1 again.
    ASSERT_TRUE(load(mesh, "two 1 1\n5 5 5\n1 3 3 3 3\n", Point4(1, 1, 1, 1), Point4(7, 8, 9, 0)));
    EXPECT_EQ(mesh.name, "two");
    EXPECT_EQ(mesh.vertexCount, 1);
    EXPECT_EQ(mesh.localVertices.size(), 4u);
    EXPECT_EQ(mesh.polygons.size(), 2u);
    expectPoint(mesh.position, 7, 8, 9, 1);
}

// Each axis has its own factor: x by the scale's x, y by its y, z by its z.
TEST_F(PlgFile, EachCoordinateIsScaledByItsOwnAxis)
{
    Mesh mesh;
    ASSERT_TRUE(load(mesh, "axes 3 1\n1 1 1\n-4 5 -6\n0.5 -0.25 2\n1 3 0 1 2\n", Point4(1, 2, 3, 1)));
    ASSERT_EQ(mesh.localVertices.size(), 3u);
    expectPoint(mesh.localVertices[0], 1, 2, 3, 1);
    expectPoint(mesh.localVertices[1], -4, 10, -18, 1);
    expectPoint(mesh.localVertices[2], 0.5f, -0.5f, 6, 1);
    // Worked: (-4, 10, -18) gives 16 + 100 + 324 = 440, the largest of the three.
    EXPECT_FLOAT_EQ(mesh.maxRadius, std::sqrt(440.0f)) << "the radii are those of the scaled model";
}

TEST_F(PlgFile, EmptyFilesAndEmptySections)
{
    // Texts with no header at all: an empty text, comments with a one-character line, and bare CR
    // LF lines. All of them load, changing only the position.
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
    // A header alone is accepted. The negative polygon count is stored as read, and the radii are
    // recomputed over no vertices to 0.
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
    // 255 characters is the most a name takes; 256 are refused in the next test.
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
        // The kept model holds one vertex, so indices in the refused texts are checked against the
        // whole array. With the triangle's three vertices it is 4 long and index 4 is out; with no
        // new vertices, index 1 is out.
        ASSERT_TRUE(load(mesh, "keep 1 1\n1 2 3\n1 3 0 0 0\n", Point4(1, 1, 1, 1), Point4(4, 5, 6, 0)));
        // A load sets position w to 1, so w 0 here shows that a refused load leaves the position
        // untouched.
        mesh.position.w = 0;
        EXPECT_FALSE(load(mesh, text)) << text;
        EXPECT_EQ(mesh.name, "keep") << text;
        EXPECT_EQ(mesh.vertexCount, 1);
        EXPECT_EQ(mesh.polygonCount, 1);
        EXPECT_EQ(mesh.localVertices.size(), 1u);
        EXPECT_EQ(mesh.transformedVertices.size(), 1u);
        EXPECT_EQ(mesh.polygons.size(), 1u);
        // sqrt(14) is the length of (1, 2, 3), so the radii were not recomputed.
        EXPECT_EQ(mesh.maxRadius, std::sqrt(14.0f));
        expectPoint(mesh.position, 4, 5, 6, 0);
    }
}

TEST_F(PlgFile, UnreadableFilesAreRefusedWithoutChange)
{
    Mesh mesh;
    mesh.position = Point4(1, 2, 3, 1);
    // A path that does not exist, then a directory.
    EXPECT_FALSE(mesh.loadPlg(path + ".missing", Point4(1, 1, 1, 1), Point4(9, 9, 9, 1)));
    EXPECT_FALSE(mesh.loadPlg(::testing::TempDir(), Point4(1, 1, 1, 1), Point4(9, 9, 9, 1)));
    expectPoint(mesh.position, 1, 2, 3, 1);
    EXPECT_TRUE(mesh.localVertices.empty());
}

TEST_F(PlgFile, LinesUpToAMegabyteAreReadAndALongerLineRefusesTheFile)
{
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The comment and vertex lines below are exactly limit bytes long, line feed not counted. A CR
    // before the LF is not counted either, but a CR ending a file with no final LF is, and it
    // takes that line one over.
    const std::size_t limit = maxPlgLineLength;
    const std::string comment = "#" + std::string(limit - 1, 'c');  // exactly at the limit
    const std::string vertex = "0 1 0" + std::string(limit - 5, ' ');
    const std::string head = "tri 3 1\n0 0 0\n1 0 0\n";
    const std::string tail = "1f 3 0 1 2\n";
    const Case cases[] = {
        {"comment at the limit", comment + "\n" + triFile, true},
        {"comment at the limit before CR LF", comment + "\r\n" + triFile, true},
        {"vertex line at the limit", head + vertex + "\n" + tail, true},
        {"last line at the limit without a line feed", std::string(triFile) + comment, true},
        {"comment one over", comment + "c\n" + triFile, false},
        {"comment one over before CR LF", comment + "c\r\n" + triFile, false},
        {"vertex line one over", head + vertex + " \n" + tail, false},
        {"last line one over without a line feed", std::string(triFile) + comment + "c", false},
        {"last line of the limit and a carriage return", std::string(triFile) + comment + "\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        // Each case has a triangle whose third vertex is (0,1,0), and a refused file leaves the
        // new mesh empty.
        ASSERT_EQ(load(mesh, c.text, Point4(1, 1, 1, 1)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(mesh.polygons.size(), 1u);
            EXPECT_EQ(mesh.localVertices[2].y, 1.0f);
        } else {
            EXPECT_TRUE(mesh.localVertices.empty());
        }
    }
}

TEST(PlgPath, WhatIsNotARegularFileIsRefusedWithoutReading)
{
    // A FIFO named with the process id, removed first in case an earlier run left one behind.
    std::string fifo = ::testing::TempDir() + "vortan_plg_test_fifo_" + std::to_string(getpid());
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Four paths, none a regular file: a FIFO whose open waits for a writer, a device that reads
    // zeros without end, an empty device and a directory. Each must be refused.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"), ::testing::TempDir()}) {
        SCOPED_TRACE(path);
        Mesh mesh;
        // The load runs on another thread, so a load that blocks or never stops shows up as a
        // timeout instead of hanging the test.
        auto loaded = std::async(std::launch::async, [&] { return mesh.loadPlg(path, Point4(1, 1, 1, 1), Point4()); });
        if (loaded.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {  // only a load that never ends
            ADD_FAILURE() << "the load is waiting for a writer, or reading without end";
            // Lets a waiting reader go: a writer that comes and goes leaves it an empty FIFO.
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(loaded.get());
        EXPECT_TRUE(mesh.localVertices.empty());
    }
    std::remove(fifo.c_str());
}

TEST_F(PlgFile, ModelWhoseArraysCannotBeAllocatedIsRefusedAndLeavesTheMeshAsItWas)
{
    if (addressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    // Four million vertices need over 200 MB of arrays; the child that reads them has room
    // for 64 MB more than it uses.
    const int vertices = 4000000;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A header of four million vertices and no polygons, followed by the vertex lines written
        // in blocks of 1000 to keep the writes few.
        out << "big " << vertices << " 0\n";
        std::string block;
        for (int i = 0; i < 1000; ++i) block += "1 2 3\n";
        for (int i = 0; i < vertices / 1000; ++i) out << block;
    }
    // The load runs in a child process limited to 64 MB of address space above what it uses.
    // Allocating the arrays fails there, not in this process.
    int status = runWithAddressSpaceRoom(64u << 20, [&] {
        Mesh mesh;
        mesh.name = "kept";
        // A name and two points in each array, so the child can tell whether the failed load left
        // them as they were.
        mesh.localVertices.resize(2);
        mesh.transformedVertices.resize(2);
        bool loaded = mesh.loadPlg(path, Point4(1, 1, 1, 1), Point4());
        bool kept = mesh.name == "kept" && mesh.localVertices.size() == 2 && mesh.transformedVertices.size() == 2;
        // The child's answer: 1 if the load succeeded, 0 if it was refused with the mesh kept, 2
        // if it was refused but the mesh changed.
        return loaded ? 1 : kept ? 0 : 2;
    });
    ASSERT_GE(status, 0) << "the child did not exit by itself";
    EXPECT_EQ(status, 0) << "1: loaded, 2: mesh changed, 3: no limit";
}

// The differential checks below compare the reader with glibc's sscanf on single lines
// (plg_scanf.h), with the formats whose rules the reader follows.

// The header line read by the reader and by sscanf("%s %d %d"), in a model that holds the
// vertex and polygon lines that sscanf's counts ask for.
static void expectHeaderReadAsScanf(const std::string& line)
{
    // 256 bytes hold the 255 characters that %255s reads, plus the terminator.
    char name[256] = "";
    int vertices = 0;
    int polygons = 0;
    int fields = std::sscanf(line.c_str(), "%255s %d %d", name, &vertices, &polygons);
    // sscanf stops a name at 255 characters, so a 255-character result could hide a longer name;
    // the lines used here stay below that.
    ASSERT_LE(std::strlen(name), 254u) << "a name the test cannot tell from a longer one";
    ASSERT_TRUE(vertices <= 16 && polygons <= 16) << "counts the test does not build a model for";
    // The model gets as many vertex and polygon lines as the header asks for, so a fully read
    // header leaves the reader nothing else to refuse. Each polygon line indexes only vertex 0.
    std::string text = line + "\n";
    for (int i = 0; i < vertices; ++i) text += "0 0 0\n";
    for (int i = 0; i < polygons; ++i) text += "1 3 0 0 0\n";
    // Accepted when all three fields convert, unless polygons are asked for with no vertex for
    // their index 0. For example, "t 0 1" is refused and "t 0 -5" accepted.
    bool expected = fields == 3 && (vertices > 0 || polygons <= 0);
    Mesh mesh;
    ASSERT_EQ(loadPlgText(mesh, text, Point4(1, 1, 1, 1), Point4()), expected) << "header line \"" << line << "\"";
    if (!expected) return;
    EXPECT_EQ(mesh.name, name) << line;
    EXPECT_EQ(mesh.vertexCount, vertices) << line;
    EXPECT_EQ(mesh.polygonCount, polygons) << line;
}

TEST(PlgFields, MalformedLinesReadAsGlibcSscanfReadsThem)
{
    const std::string vertexLines[] = {
        // Exponent letters without a number after them; signs without a number.
        "1e 2 3", "1E 2 3", "1e+ 2 3", "1e- 2 3", "1.5e 2", "0e 1 2", "0.e 1 2", "1e5e3 1 2", "1e5.3 1 2",
        "1e+-3 2 3", "1ee3 2 3", ".e1 2 3", ". 2 3", "-. 2 3", "- 1 2 3", "+ 1 2", "--1 2 3", "+-1 2 3", "1 2 -",
        "1 2 3e", "1 2e 3", "5. 5. 5.", ".5 .5 .5", "1.2.3 4 5", "1..2 3 4", "1,5 2 3", "1x2 3 4", "00x1 2 3",
        // Names of numbers: NaN takes no parenthesised text; after "inf" an i must begin "infinity".
        "nan(abc) 1 2", "nan() 1 2", "NaN 1 2", "-nan 1 2", "nanx 1 2", "na 1 2", "n 1 2", "nab 1 2", "inf 1 2",
        "-INF 1 2", "+Infinity 1 2", "infinity1 2 3", "infinit 1 2", "infi 1 2", "infx 1 2", "inf1 2 3", "i 1 2",
        "in 1 2", "1 inf nan", "1 2 infin",
        // Hexadecimal numbers: "0x" alone is no number, p is their exponent letter, e a digit.
        "0x 1 2", "0X 1 2", "-0x 1 2", "0x1p 2 3", "0x1p+ 2 3", "0xp1 2 3", "0x.p1 2 3", "0x. 2 3", "0x.8 2 3",
        "0X1P3 2 3", "0x1.8p1 2 3", "0xg 2 3", "0xe 1 2", "0x1e 2 3", "0x1e+5 2 3", "0x1p5e 1 2", "1e5p 2 3",
        "0x1.p1 2 3", "0x1.8.1 2 3", "0xx1 2 3", "0x1P-2 3 4", "0x1p-x 2 3",
        // White space, ranges, bytes above 127, fields after the third.
        "\t 1 \f2 \v3", "1e1000 2 3", "-1e-1000 2 3", "1e-45 1e39 -1e39", "1 2 3 4 5", "abc 1 2", "1\xb2 2 3",
        "\xa0" "1 2 3", "3.40282347e38 2 3", "00000000000000000000001 0.000000000000000000001 2"};
    for (const std::string& line : vertexLines) {
        // Each line must first pass isScannedLine. An empty difference means the reader and sscanf
        // read the line alike.
        ASSERT_TRUE(isScannedLine(line)) << line;
        EXPECT_EQ(vertexDifference(line), "");
    }

    const std::string polygonLines[] = {
        "0x 3 0 1 2", "0X 3 0 1 2", "0xg 3 0 1 2", "-0x 3 0 1 2", "-0x1f 3 0 1 2", "+0x10 3 0 1 2", "x1 3 0 1 2",
        "0x0x1 3 0 1 2", "00x1 3 0 1 2", "1f 3 0x1 2 3", "1f 3 0 1 2x", "1f 3 +1 -0 2", "1f 3 1 2", "1f 3 - 1 2",
        "1f 3 1+2 3", "ffffffff 3 0 1 2", "-1 3 0 1 2", "1f 3 01 02 010", "1f 3 1e1 2 3", "1f3 0 1 2",
        "g 3 0 1 2", "1f 3.5 0 1 2", "1f 3 0.5 1 2", "+ 3 0 1 2", "1f 3 0 1 -2", "1f 3 0 16 2", "0x1F 3 2 1 0",
        "1f\t3\v0\f1\r2", "1f 3 0 1 2 junk", "1f 3 0 1 +", "1f 3 0 1 0x"};
    for (const std::string& line : polygonLines) {
        // Polygon lines must also pass integersFit, the same filter the generated lines go through
        // below.
        ASSERT_TRUE(isScannedLine(line) && integersFit(line)) << line;
        EXPECT_EQ(polygonDifference(line), "");
    }

    const std::string headerLines[] = {
        "tri 3 1", "t 0x3 1", "t 3x 1", "t +3 +1", "t 3 1x", "t - 3", "t 0 -0", "t\t2\t1", "t 3", "t 3 x",
        "t 0 -5", "t 0 1", "t 2 1 9", "t 2 +", "t 012 1", "t 2 1.5", "t 1.5 1"};
    for (const std::string& line : headerLines) {
        ASSERT_TRUE(isScannedLine(line) && integersFit(line)) << line;
        expectHeaderReadAsScanf(line);
    }
}

TEST(PlgFields, GeneratedLinesReadAsGlibcSscanfReadsThem)
{
    // Lines made of pieces that begin, continue or break numbers, from a fixed seed.
    const char* const pieces[] = {"0", "1", "7", "9", "a", "e", "E", "f", "p", "P", "x", "X", "n", "N", "i",
                                  "I", "t", "y", ".", "+", "-", " ", " ", "\t", "nan", "inf", "infinity",
                                  "(", ")", "0x", "e+", "p-", "\xff", ",", "#"};
    constexpr std::size_t pieceCount = sizeof pieces / sizeof pieces[0];
    // A fixed seed, so every run compares the same 30000 lines.
    std::mt19937 random(20240611);
    int compared = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string line;
        // Each line is 1 to 12 pieces long.
        std::size_t length = 1 + random() % 12;
        for (std::size_t k = 0; k < length; ++k) line += pieces[random() % pieceCount];
        if (!isScannedLine(line) || !integersFit(line)) continue;
        ++compared;
        // Even draws are compared as vertex lines, odd ones as polygon lines.
        if (i % 2 == 0) {
            EXPECT_EQ(vertexDifference(line), "");
        } else {
            EXPECT_EQ(polygonDifference(line), "");
        }
        // Stops at the first disagreement, so that one is not reported thousands of times.
        if (HasFailure()) break;
    }
    // At least 20000 of the 30000 lines must pass the filters, so the filters cannot quietly leave
    // little compared.
    EXPECT_GT(compared, 20000);
}
