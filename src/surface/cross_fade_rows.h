// The row kernels of the cross-fade: a portable one and one for processors with AVX2.
#pragma once

#include <cstdint>

#include "surface/bitmap.h"

// Both write target[i] = the opaque surface word of the blend of a[i] (this picture) and
// b[i] (the other) for i in [0, count), and give the same words for every alpha.
void crossFadeRowPortable(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);
void crossFadeRowAvx2(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);

// Whether this processor can run crossFadeRowAvx2.
bool crossFadeAvx2Available();
