// The per-frame list of self-contained polygon records handed to the rasterizer.
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline/polygon.h"

// Filled once per frame by Mesh::insertIntoRenderList, in the mesh's polygon order; each
// record carries its corners in model and in screen coordinates. The storage is kept
// between frames, so from the second frame on filling the list allocates nothing.
class RenderList {
public:
    std::vector<Polygon> polygons;
    std::int32_t count = 0;  // records inserted since the last reset

    // Removes every record, keeping the storage, and sets count to 0.
    void reset();
};
