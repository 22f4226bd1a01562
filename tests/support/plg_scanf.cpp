// One vertex or polygon line read by the PLG reader and by sscanf, and what differs.
#include "plg_scanf.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pipeline/mesh.h"
#include "pipeline/plg_reader.h"

bool isScannedLine(const std::string& line)
{
    return line.size() >= 2 && line[0] != '#' && line.find('\n') == std::string::npos && line.find('\0') == std::string::npos;
}

bool integersFit(const std::string& line)
{
    // Decimal digits count as hex digits too, so the test is cautious: nine digits in a row, as in
    // 123456789, return false though that value fits an int.
    int run = 0;
    for (char c : line) {
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run > 8) return false;
    }
    return true;
}

// A float as its bit pattern in hexadecimal.
static std::string bits(float value)
{
    std::uint32_t word = 0;
    // memcpy reads the float's bytes without breaking aliasing rules; %08x keeps leading zeros, so
    // 1.0f prints as 3f800000.
    std::memcpy(&word, &value, sizeof word);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", word);
    return text;
}

std::string vertexDifference(const std::string& line)
{
    float x = 0, y = 0, z = 0;
    std::sscanf(line.c_str(), "%f %f %f", &x, &y, &z);
    Mesh mesh;
    // Bits, not float values, are compared, so 0 and -0 count as different.
    if (!loadPlgText(mesh, "v 1 0\n" + line + "\n", Point4(1, 1, 1, 1), Point4())) return "the reader refused the vertex line \"" + line + "\"";
    const Point4& v = mesh.localVertices.at(0);
    std::string read = bits(v.x) + " " + bits(v.y) + " " + bits(v.z);
    std::string scanned = bits(x) + " " + bits(y) + " " + bits(z);
    if (read == scanned) return "";
    return "vertex line \"" + line + "\": " + read + " against sscanf's " + scanned;
}

std::string polygonDifference(const std::string& line)
{
    unsigned descriptor = 0;
    int count = 0;
    int index[3] = {0, 0, 0};
    // Fields that sscanf does not fill keep their zeros; count is read only to get past it.
    std::sscanf(line.c_str(), "%x %d %d %d %d", &descriptor, &count, &index[0], &index[1], &index[2]);
    bool inRange = true;
    // An index outside 0 to 15 falls outside the 16 vertices written below, where the reader is
    // expected to refuse the line.
    for (int i : index) inRange = inRange && i >= 0 && i < 16;
    std::string text = "p 16 1\n";
    for (int i = 0; i < 16; ++i) text += "0 0 0\n";
    Mesh mesh;
    bool loaded = loadPlgText(mesh, text + line + "\n", Point4(1, 1, 1, 1), Point4());
    char scanned[96];
    std::snprintf(scanned, sizeof scanned, "%x %d %d %d", descriptor, index[0], index[1], index[2]);
    // A disagreement on refusal is reported first; when both refuse, there is nothing more to
    // compare.
    if (loaded != inRange) {
        return "polygon line \"" + line + "\": " + (loaded ? "read" : "refused") + " with sscanf's " + scanned;
    }
    if (!loaded) return "";
    const Polygon& p = mesh.polygons.at(0);
    char read[96];
    // The line "1f 3 0 1 2" scans as "1f 0 1 2", and the reader must give the same descriptor and
    // indices.
    std::snprintf(read, sizeof read, "%x %d %d %d", static_cast<unsigned>(p.state), p.vertexIndices[0], p.vertexIndices[1],
                  p.vertexIndices[2]);
    if (std::strcmp(read, scanned) == 0) return "";
    return "polygon line \"" + line + "\": " + read + " against sscanf's " + scanned;
}
