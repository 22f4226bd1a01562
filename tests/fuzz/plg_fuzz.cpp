// Fuzz target: the PLG model reader on text in memory; what it accepts must be a sound mesh,
// and what it refuses must leave the mesh as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pipeline/mesh.h"
#include "pipeline/plg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Mesh mesh;
    mesh.name = "before";
    mesh.localVertices.resize(1);
    mesh.transformedVertices.resize(1);
    mesh.polygons.resize(1);
    bool loaded = loadPlgText(mesh, text, Point4(2, 2, 2, 1), Point4(0, 0, 400, 1));
    if (mesh.localVertices.size() != mesh.transformedVertices.size()) std::abort();
    if (!loaded) {
        if (mesh.name != "before" || mesh.localVertices.size() != 1 || mesh.polygons.size() != 1) std::abort();
        return 0;
    }
    for (const Polygon& polygon : mesh.polygons) {
        for (std::int32_t index : polygon.vertexIndices) {
            if (index < 0 || static_cast<std::size_t>(index) >= mesh.localVertices.size()) std::abort();
        }
    }
    if (mesh.name.size() > 255) std::abort();
    return 0;
}
