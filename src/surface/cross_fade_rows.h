// The row kernels of the cross-fade: a portable one and a wide one (AVX2 on x86 processors that
// have it, 128-bit vectors in WebAssembly), in float arithmetic for any weight and in 16-bit
// integer arithmetic for whole ones.
#pragma once

#include <cstdint>

#include "surface/bitmap.h"

// Both write target[i] = the opaque surface word of the blend of a[i] (this picture) and
// b[i] (the other) for i in [0, count), and give the same words for every alpha.
void crossFadeRowPortable(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);
void crossFadeRowWide(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target);

// Whether this processor can run crossFadeRowWide; elsewhere it is the portable kernel.
bool crossFadeWideAvailable();

// The largest weight of the integer kernels: theirs are the whole weights 0 to this.
constexpr int crossFadeWholeWeightMax = 65535;

// Both write the words that the float kernels write for alpha = weight, for a weight in
// [0, crossFadeWholeWeightMax].
void crossFadeRowWholePortable(const RgbPixel* a, const RgbPixel* b, int count, int weight, std::uint32_t* target);
void crossFadeRowWholeWide(const RgbPixel* a, const RgbPixel* b, int count, int weight, std::uint32_t* target);

// Whether crossFadeRowWholeWide is the quicker kernel for whole weights here (WebAssembly);
// elsewhere the float kernels are used for them too.
bool crossFadeWholeWideAvailable();
