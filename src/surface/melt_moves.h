// The kernels that move melt records: a portable one and a wide one (vectors of four 32-bit
// lanes: SSE2 or AVX2 on x86 processors, 128-bit vectors in WebAssembly).
#pragma once

#include <cstdint>

#include "surface/melt.h"

// Both move records[k] for k in [0, count) right by (words[2k] >> 1) mod 3 and up by
// (words[2k + 1] >> 1) mod 3: the k-th pair of values of the random sequence. A record stops
// only where a step could overflow: x stays beyond INT32_MAX - 2, y below INT32_MIN + 2. The
// wide kernel takes a count that is a multiple of 4.
void moveMeltRecordsPortable(MeltPixel* records, const std::uint32_t* words, int count);
void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count);
