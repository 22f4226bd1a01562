// Fuzz target: one vertex line and one polygon line read by the PLG reader and by glibc's
// sscanf with the same formats must give the same numbers, where sscanf is defined.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pipeline/mesh.h"
#include "pipeline/plg_reader.h"

// A %d or %x beyond int or unsigned int is undefined in sscanf: more than eight hexadecimal
// digits in a row could hold one.
static bool integersFit(const std::string& line)
{
    int run = 0;
    for (char c : line) {
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run > 8) return false;
    }
    return true;
}

static bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] static void differ(const char* kind, const std::string& line)
{
    std::fprintf(stderr, "the %s line \"%s\" reads differently from sscanf\n", kind, line.c_str());
    std::abort();
}

static void compareVertex(const std::string& line)
{
    float x = 0, y = 0, z = 0;
    std::sscanf(line.c_str(), "%f %f %f", &x, &y, &z);
    Mesh mesh;
    if (!loadPlgText(mesh, "v 1 0\n" + line + "\n", Point4(1, 1, 1, 1), Point4())) differ("vertex", line);
    const Point4& v = mesh.localVertices.at(0);
    if (!sameBits(v.x, x) || !sameBits(v.y, y) || !sameBits(v.z, z)) differ("vertex", line);
}

static void comparePolygon(const std::string& line)
{
    unsigned descriptor = 0;
    int count = 0;
    int index[3] = {0, 0, 0};
    std::sscanf(line.c_str(), "%x %d %d %d %d", &descriptor, &count, &index[0], &index[1], &index[2]);
    bool inRange = true;
    for (int i : index) inRange = inRange && i >= 0 && i < 16;
    std::string text = "p 16 1\n";
    for (int i = 0; i < 16; ++i) text += "0 0 0\n";
    Mesh mesh;
    bool loaded = loadPlgText(mesh, text + line + "\n", Point4(1, 1, 1, 1), Point4());
    if (loaded != inRange) differ("polygon", line);
    if (!loaded) return;
    const Polygon& p = mesh.polygons.at(0);
    if (p.state != static_cast<std::int32_t>(descriptor) || p.vertexIndices[0] != index[0] ||
        p.vertexIndices[1] != index[1] || p.vertexIndices[2] != index[2]) {
        differ("polygon", line);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string line(reinterpret_cast<const char*>(data), size);
    // Only lines that the reader scans: no line break or NUL inside, not a comment, two
    // characters or more, and no carriage return at the end, which the reader drops with the
    // line feed after it (\"0\r\" is a short line, skipped).
    if (line.size() < 2 || line.size() > 256 || line[0] == '#' || line.back() == '\r') return 0;
    if (line.find_first_of(std::string("\n\0", 2)) != std::string::npos) return 0;
    compareVertex(line);
    if (integersFit(line)) comparePolygon(line);
    return 0;
}
