// Reading PLG models held in memory: what Mesh::loadPlg does with a file, and the fuzzer's entry.
#pragma once

#include <cstddef>
#include <string_view>

#include "math/point4.h"

class Mesh;

// The longest line a model may hold, in characters before its line feed (a carriage return
// right before the line feed not counted). A longer line, comment lines included, refuses
// the whole model.
inline constexpr std::size_t maxPlgLineLength = std::size_t{1} << 20;

// Appends the objects of the PLG model in text to the mesh, scaled per axis, and places the
// mesh at position; the same rules and the same result as Mesh::loadPlg on a file holding
// these bytes.
bool loadPlgText(Mesh& mesh, std::string_view text, const Point4& scale, const Point4& position);
