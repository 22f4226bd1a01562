// The row kernels of the cross-fade: a portable one and a wide one (AVX2 on x86 processors that
// have it, 128-bit vectors in WebAssembly).
#pragma once

#include <cstdint>

#include "surface/bitmap.h"

// Both write target[i] = the opaque surface word of the blend of a[i] (this picture) and
// b[i] (the other) for i in [0, count), and give the same words for every alpha.
void crossFadeRowPortable(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);
void crossFadeRowWide(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);

// Whether this processor can run crossFadeRowWide; elsewhere it is the portable kernel.
bool crossFadeWideAvailable();
