// Emptying the render list and filling it from a mesh.
#include <cassert>
#include <cstddef>

#include "pipeline/mesh.h"
#include "pipeline/render_list.h"

void RenderList::reset()
{
    polygons.clear();  // keeps the capacity
    count = 0;
}

void Mesh::insertIntoRenderList(RenderList& renderList) const
{
    // Every polygon goes in whatever its state: the rasterizer chooses what to draw.
    for (const Polygon& polygon : polygons) {
        // Built in place: the same record as a zeroed Polygon filled and then copy-constructed
        // into the list, without the second copy.
        Polygon& record = renderList.polygons.emplace_back();
        record.colour = polygon.colour;
        record.renderColour = polygon.colour;
        record.state = polygon.state;
        for (int k = 0; k < 3; ++k) {
            std::int32_t index = polygon.vertexIndices[k];
            assert(index >= 0 && static_cast<std::size_t>(index) < localVertices.size());
            record.localVertices[k] = localVertices[static_cast<std::size_t>(index)];
            record.transformedVertices[k] = transformedVertices[static_cast<std::size_t>(index)];
        }
        ++renderList.count;
    }
}
