// Reading a mesh from PLG text, in a file or in memory: header, vertex and polygon lines.
#include "pipeline/plg_reader.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "math/random.h"
#include "pipeline/mesh.h"
#include "platform/regular_file.h"

// The longest object name that a header may hold.
static constexpr std::size_t maxNameLength = 255;

// Converts the fields of one line as glibc's sscanf does with the formats "%s %d %d" (a
// header), "%f %f %f" (a vertex) and "%x %d %d %d %d" (a polygon): white space before a
// field is skipped, text after the last field is ignored, and once a field fails to convert
// it and every later field of the line are left as they were. Each numeric field takes the
// longest run of characters that may begin a number of its kind, as sscanf does, and its
// value is what strtol, strtoul or strtof make of that run, even when they take only a
// prefix of it: "1e" is the number 1 and the "e" is gone. Where sscanf is undefined (a
// %d beyond int, a %s longer than its buffer) the caller is told instead.
class FieldScanner {
public:
    explicit FieldScanner(const std::string& line) : cursor(line.c_str()) {}

    // A %d field: an optional sign and decimal digits, read wide so that the caller can tell
    // whether it fits. ("0x12" is the number 0, and the field ends before the x.)
    bool readInteger(long long& value)
    {
        if (!startField()) return false;
        const char* at = cursor;
        std::string text;
        if (*at == '+' || *at == '-') text += *at++;
        while (isDigit(*at)) text += *at++;
        return finish(at, text, value, [](const char* s, char** end) { return std::strtoll(s, end, 10); });
    }

    // A %x field: an optional sign, an optional "0x" or "0X" and hexadecimal digits; the x
    // is taken even when no digit follows ("0x" is the number 0). Values beyond 32 bits keep
    // their low 32 bits, as sscanf stores strtoul's result in an unsigned int.
    bool readHex(std::uint32_t& value)
    {
        if (!startField()) return false;
        const char* at = cursor;
        std::string text;
        if (*at == '+' || *at == '-') text += *at++;
        if (*at == '0') {
            text += *at++;
            if (lower(*at) == 'x') ++at;
        }
        while (std::isxdigit(static_cast<unsigned char>(*at))) text += *at++;
        return finish(at, text, value, [](const char* s, char** end) {
            return static_cast<std::uint32_t>(std::strtoul(s, end, 16));
        });
    }

    // A %f field: an optional sign, then "nan", "inf" or "infinity" in any case (nothing
    // after "nan", so "nan(1)" is a NaN followed by "(1)"), or a decimal or "0x" hexadecimal
    // number with at most one point and one exponent, whose exponent letter (e, or p after
    // 0x) comes after a digit and may be followed by a sign.
    bool readFloat(float& value)
    {
        if (!startField()) return false;
        const char* at = cursor;
        std::string text;
        bool sign = *at == '+' || *at == '-';
        if (sign) text += *at++;
        if (lower(*at) == 'n') {
            if (!takeWord(at, text, "nan")) return fail();
        } else if (lower(*at) == 'i') {
            if (!takeWord(at, text, "inf")) return fail();
            // After "inf", an i must begin "infinity".
            if (lower(*at) == 'i' && !takeWord(at, text, "inity")) return fail();
        } else {
            bool hexadecimal = false;
            bool digit = false;
            bool point = false;
            bool exponent = false;
            char exponentLetter = 'e';
            if (*at == '0') {
                text += *at++;
                if (lower(*at) == 'x') {
                    text += *at++;
                    hexadecimal = true;
                    exponentLetter = 'p';
                } else {
                    digit = true;
                }
            }
            for (;; ++at) {
                char c = *at;
                if (isDigit(c) || (hexadecimal && !exponent && std::isxdigit(static_cast<unsigned char>(c)))) {
                    text += c;
                    digit = true;
                } else if (exponent && text.back() == exponentLetter && (c == '+' || c == '-')) {
                    text += c;
                } else if (digit && !exponent && lower(c) == exponentLetter) {
                    text += exponentLetter;
                    exponent = true;
                    point = true;
                } else if (!point && c == '.') {
                    text += c;
                    point = true;
                } else {
                    break;
                }
            }
            // A sign alone, or "0x" with nothing after it, is no number.
            std::size_t prefix = (sign ? 1u : 0u) + (hexadecimal ? 2u : 0u);
            if (text.size() == prefix) return fail();
        }
        return finish(at, text, value, [](const char* s, char** end) { return std::strtof(s, end); });
    }

    // A token without white space; a token longer than maxLength fails and is not stored.
    bool readToken(std::string& token, std::size_t maxLength)
    {
        if (!startField()) return false;
        const char* start = cursor;
        while (*cursor != '\0' && !isSpace(*cursor)) ++cursor;
        std::size_t length = static_cast<std::size_t>(cursor - start);
        if (length > maxLength) return fail();
        token.assign(start, length);
        return true;
    }

private:
    const char* cursor;
    bool failed = false;

    static bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

    bool fail()
    {
        failed = true;
        return false;
    }

    // Skips the white space before a field; false when an earlier field failed or the line
    // has nothing more.
    bool startField()
    {
        if (failed) return false;
        while (isSpace(*cursor)) ++cursor;
        if (*cursor == '\0') return fail();
        return true;
    }

    // Takes the letters of word, in any case, from at into text; false at the first that
    // does not match.
    static bool takeWord(const char*& at, std::string& text, const char* word)
    {
        for (; *word != '\0'; ++word, ++at) {
            if (lower(*at) != *word) return false;
            text += *at;
        }
        return true;
    }

    // Converts the field's text into value and moves past the field, which ends at end; the
    // field fails, value unchanged, when the conversion takes nothing of the text.
    template <typename Value, typename Parse>
    bool finish(const char* end, const std::string& text, Value& value, Parse parse)
    {
        char* stop = nullptr;
        Value parsed = parse(text.c_str(), &stop);
        if (stop == text.c_str()) return fail();
        value = parsed;
        cursor = end;
        return true;
    }
};

// Where the text of a model comes from, a piece at a time: a file, or a block of memory.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The next piece of text, valid until the next call; false at the end or when reading
    // fails, which failed() then tells.
    virtual bool next(std::string_view& piece) = 0;
    virtual bool failed() const = 0;
};

class MemoryText final : public TextSource {
public:
    explicit MemoryText(std::string_view text) : text(text) {}
    bool next(std::string_view& piece) override
    {
        if (taken || text.empty()) return false;
        taken = true;
        piece = text;
        return true;
    }
    bool failed() const override { return false; }

private:
    std::string_view text;
    bool taken = false;
};

class FileText final : public TextSource {
public:
    explicit FileText(const RegularFile& file) : file(file) {}
    bool next(std::string_view& piece) override
    {
        if (error) return false;
        if (buffer.empty()) buffer.resize(std::size_t{1} << 16);
        std::int64_t got = file.readAt(offset, buffer.data(), buffer.size());
        if (got <= 0) {
            error = got < 0;
            return false;
        }
        offset += static_cast<std::uint64_t>(got);
        piece = std::string_view(buffer.data(), static_cast<std::size_t>(got));
        return true;
    }
    bool failed() const override { return error; }

private:
    const RegularFile& file;
    std::vector<char> buffer;
    std::uint64_t offset = 0;
    bool error = false;
};

// Splits the text into lines at line feeds. A carriage return right before a line feed is
// dropped; the last line may lack its line feed (and then keeps a final carriage return).
// A line over maxPlgLineLength characters, or a source that fails, refuses the text: no
// more lines are given and refused() tells.
class LineReader {
public:
    explicit LineReader(TextSource& source) : source(source) {}

    // The next line; false at the end of the text or once it has been refused.
    bool next(std::string& line)
    {
        line.clear();
        if (refusal) return false;
        while (true) {
            if (piece.empty() && !source.next(piece)) {
                refusal = source.failed();
                break;
            }
            std::size_t feed = piece.find('\n');
            std::size_t length = feed == std::string_view::npos ? piece.size() : feed;
            // One character more than the limit may be a carriage return to drop.
            if (length > maxPlgLineLength + 1 - line.size()) return refuse();
            line.append(piece.data(), length);
            if (feed != std::string_view::npos) {
                piece.remove_prefix(feed + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line.size() <= maxPlgLineLength || refuse();
            }
            piece = {};
        }
        if (refusal || line.empty()) return false;
        return line.size() <= maxPlgLineLength || refuse();
    }

    bool refused() const { return refusal; }

private:
    TextSource& source;
    std::string_view piece;
    bool refusal = false;

    bool refuse()
    {
        refusal = true;
        return false;
    }
};

// Comment lines (first character '#') and short lines (under two characters) are skipped
// wherever they stand and never counted.
static bool isSkipped(const std::string& line)
{
    return line.size() < 2 || line[0] == '#';
}

// The next line that is neither comment nor short; false at the end of the file.
static bool readContentLine(LineReader& lines, std::string& line)
{
    while (lines.next(line)) {
        if (!isSkipped(line)) return true;
    }
    return false;
}

static bool fitsInt32(long long value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// "name vertexCount polygonCount": false when the name is missing or too long, or a count
// does not convert to a 32-bit integer.
static bool parseHeader(const std::string& line, Mesh& mesh)
{
    FieldScanner scanner(line);
    std::string name;
    long long vertices = 0;
    long long polygons = 0;
    if (!scanner.readToken(name, maxNameLength)) return false;
    if (!scanner.readInteger(vertices) || !scanner.readInteger(polygons)) return false;
    if (!fitsInt32(vertices) || !fitsInt32(polygons)) return false;
    mesh.name = name;
    mesh.polygonCount = static_cast<std::int32_t>(polygons);
    mesh.vertexCount = static_cast<std::int32_t>(vertices);
    return true;
}

// Takes the section's vertex lines, each scaled; missing coordinates stay 0. False when the
// file ends first.
static bool readVertices(LineReader& lines, Mesh& mesh, const Point4& scale)
{
    std::string line;
    for (std::int32_t taken = 0; taken < mesh.vertexCount; ++taken) {
        if (!readContentLine(lines, line)) return false;
        Point4 vertex;
        FieldScanner scanner(line);
        scanner.readFloat(vertex.x);
        scanner.readFloat(vertex.y);
        scanner.readFloat(vertex.z);
        vertex.x *= scale.x;
        vertex.y *= scale.y;
        vertex.z *= scale.z;
        vertex.w = 1.0f;
        mesh.localVertices.push_back(vertex);
        mesh.transformedVertices.push_back(Point4(0.0f, 0.0f, 0.0f, 0.0f));
    }
    return true;
}

// "descriptor vertices index0 index1 index2", descriptor in hexadecimal, the polygon's own
// vertex number ignored; missing fields stay 0. Each polygon's colour is drawn from the
// random sequence before its line is parsed. False when the file ends first or an index
// does not fit a 32-bit integer.
static bool readPolygons(LineReader& lines, Mesh& mesh)
{
    std::string line;
    for (std::int32_t taken = 0; taken < mesh.polygonCount; ++taken) {
        if (!readContentLine(lines, line)) return false;
        Polygon polygon;
        std::uint32_t red = static_cast<std::uint32_t>(nextRandom() % 255);
        std::uint32_t green = static_cast<std::uint32_t>(nextRandom() % 255);
        std::uint32_t blue = static_cast<std::uint32_t>(nextRandom() % 255);
        polygon.colour = 0xFF000000u | red << 16 | green << 8 | blue;

        FieldScanner scanner(line);
        std::uint32_t descriptor = 0;
        long long ignored = 0;
        if (scanner.readHex(descriptor)) polygon.state = static_cast<std::int32_t>(descriptor);
        scanner.readInteger(ignored);
        for (std::int32_t& index : polygon.vertexIndices) {
            long long value = 0;
            if (!scanner.readInteger(value)) continue;
            if (!fitsInt32(value)) return false;
            index = static_cast<std::int32_t>(value);
        }
        mesh.polygons.push_back(polygon);
    }
    return true;
}

// Reads object after object to the end of the text; false when the text cannot be read, has
// a line that is too long, or does not form whole objects.
static bool readObjects(LineReader& lines, Mesh& mesh, const Point4& scale)
{
    std::string line;
    while (readContentLine(lines, line)) {
        if (!parseHeader(line, mesh)) return false;
        if (!readVertices(lines, mesh, scale)) return false;
        mesh.computeRadii();
        if (!readPolygons(lines, mesh)) return false;
    }
    return !lines.refused();
}

// Every index of every polygon lies inside the vertex arrays.
static bool indicesInRange(const Mesh& mesh)
{
    for (const Polygon& polygon : mesh.polygons) {
        for (std::int32_t index : polygon.vertexIndices) {
            if (index < 0 || static_cast<std::size_t>(index) >= mesh.localVertices.size()) return false;
        }
    }
    return true;
}

// What a load changes besides appending, so that a refused file leaves the mesh as it was.
class MeshSnapshot {
public:
    explicit MeshSnapshot(const Mesh& mesh)
        : averageRadius(mesh.averageRadius),
          maxRadius(mesh.maxRadius),
          position(mesh.position),
          vertexCount(mesh.vertexCount),
          polygonCount(mesh.polygonCount),
          vertices(mesh.localVertices.size()),
          polygons(mesh.polygons.size()),
          name(mesh.name)
    {
    }

    // Allocates nothing, so that it can follow a failed allocation.
    void restore(Mesh& mesh)
    {
        mesh.averageRadius = averageRadius;
        mesh.maxRadius = maxRadius;
        // Field by field: a Point4 assignment would make w 1.
        mesh.position.x = position.x;
        mesh.position.y = position.y;
        mesh.position.z = position.z;
        mesh.position.w = position.w;
        mesh.vertexCount = vertexCount;
        mesh.polygonCount = polygonCount;
        // Erasing at the end destroys the appended elements without touching the others.
        truncate(mesh.localVertices, vertices);
        truncate(mesh.transformedVertices, vertices);
        truncate(mesh.polygons, polygons);
        mesh.name.swap(name);
    }

private:
    template <typename Element>
    static void truncate(std::vector<Element>& elements, std::size_t size)
    {
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(size), elements.end());
    }

    float averageRadius;
    float maxRadius;
    Point4 position;
    std::int32_t vertexCount;
    std::int32_t polygonCount;
    std::size_t vertices;
    std::size_t polygons;
    std::string name;
};

// Appends the objects that the source holds; false, with the mesh as it was, when they are
// refused or their arrays cannot be allocated.
static bool loadObjects(Mesh& mesh, TextSource& source, const Point4& scale, const Point4& position)
{
    try {
        MeshSnapshot before(mesh);
        try {
            mesh.position = Point4(position.x, position.y, position.z, 1.0f);
            LineReader lines(source);
            // Refused: a file that ends inside a section, a header whose name or counts do
            // not convert, a name over 255 characters, an index outside the vertex arrays as
            // read, a line over maxPlgLineLength characters.
            if (readObjects(lines, mesh, scale) && indicesInRange(mesh)) return true;
        } catch (const std::bad_alloc&) {
        }
        before.restore(mesh);
    } catch (const std::bad_alloc&) {
        // Not even the snapshot could be taken: nothing was changed.
    }
    return false;
}

bool Mesh::loadPlg(const std::string& fileName, const Point4& scale, const Point4& position)
{
    RegularFile file(fileName);
    if (!file.isOpen()) return false;
    FileText text(file);
    return loadObjects(*this, text, scale, position);
}

bool loadPlgText(Mesh& mesh, std::string_view text, const Point4& scale, const Point4& position)
{
    MemoryText source(text);
    return loadObjects(mesh, source, scale, position);
}
