// The flashing area's test: how much of the worst 10-degree field is marked, at a screen scale.
#pragma once

#include <cstdint>
#include <vector>

// The field, in screen pixels (a quarter of a 1024x768 screen's width and a third of its height
// at the usual viewing distance), and the share of it that may flash.
inline constexpr int fieldWidth = 341;
inline constexpr int fieldHeight = 256;
inline constexpr std::int64_t fieldArea = static_cast<std::int64_t>(fieldWidth) * fieldHeight;

// Sums reused from one call to the next, so that a frame allocates nothing.
struct FieldScratch {
    std::vector<std::int32_t> columnPrefix;  // per column, marked pixels above each row
    std::vector<std::int64_t> bandColumns;   // a band's marked screen pixels per picture column
    std::vector<std::int64_t> bandPrefix;    // their running sum
};

// The most marked screen pixels that any field placed on the screen covers, where the picture
// (width x height marks, 0 or 1, rows packed) is shown with each pixel an N x N block (scale N)
// and the rest of the screen does not flash. Every placement is considered: the count is
// bilinear between placements whose edges fall on block edges, so those and the last ones
// are enough.
std::int64_t largestFieldCount(const std::uint8_t* marks, int width, int height, int scale, FieldScratch* scratch);
