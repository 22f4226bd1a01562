// The cross-fade's row kernels for whole weights: 16-bit integer arithmetic.
#include <algorithm>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "surface/cross_fade_gather.h"
#include "surface/cross_fade_rows.h"

// For a whole weight w, b * (1 - w) + a * w is b + w * (a - b), and while w is below 65,794
// every product and sum of the float blend is an integer below 2^24, so exact: the blended
// byte is 255 when that is 255 or more and its low byte otherwise. Where a > b only
// min(w, 256) matters (from 256 on the sum is at least 256); where a < b only the low byte
// of w * (b - a), so w mod 256. Both products fit 16 bits.
static inline std::uint8_t blendWhole(std::uint8_t a, std::uint8_t b, std::uint16_t high, std::uint16_t low)
{
    auto up = static_cast<std::uint16_t>(std::max(a, b) - b);
    auto down = static_cast<std::uint16_t>(std::max(a, b) - a);
    auto value = static_cast<std::uint16_t>(std::min(b + high * up, 255));
    return static_cast<std::uint8_t>(value - low * down);
}

void crossFadeRowWholePortable(const RgbPixel* a, const RgbPixel* b, int count, int weight, std::uint32_t* target)
{
    const auto high = static_cast<std::uint16_t>(std::min(weight, 256));
    const auto low = static_cast<std::uint16_t>(weight & 0xFF);
    blendRowByChannels(a, b, count, target, [&](std::uint8_t x, std::uint8_t y) { return blendWhole(x, y, high, low); });
}

#if defined(__wasm_simd128__)
// WebAssembly's 128-bit vectors: sixteen pixels are 48 bytes, three vectors of sixteen
// channels, each blended as two vectors of eight 16-bit lanes (blendWhole's arithmetic).

// Eight channels of a vector's half, widened to 16 bits.
static inline v128_t blendEight(v128_t b, v128_t up, v128_t down, v128_t high, v128_t low)
{
    v128_t value = wasm_u16x8_min(wasm_i16x8_add(b, wasm_i16x8_mul(up, high)), wasm_i16x8_splat(255));
    return wasm_v128_and(wasm_i16x8_sub(value, wasm_i16x8_mul(down, low)), wasm_i16x8_splat(0xFF));
}

static inline v128_t blendSixteen(const std::uint8_t* aBytes, const std::uint8_t* bBytes, v128_t high, v128_t low)
{
    const v128_t a = wasm_v128_load(aBytes);
    const v128_t b = wasm_v128_load(bBytes);
    const v128_t up = wasm_u8x16_sub_sat(a, b);
    const v128_t down = wasm_u8x16_sub_sat(b, a);
    v128_t first = blendEight(wasm_u16x8_extend_low_u8x16(b), wasm_u16x8_extend_low_u8x16(up),
                              wasm_u16x8_extend_low_u8x16(down), high, low);
    v128_t second = blendEight(wasm_u16x8_extend_high_u8x16(b), wasm_u16x8_extend_high_u8x16(up),
                               wasm_u16x8_extend_high_u8x16(down), high, low);
    return wasm_u8x16_narrow_i16x8(first, second);
}

static inline void blendSixteenPixels(const RgbPixel* a, const RgbPixel* b, v128_t high, v128_t low,
                                      std::uint32_t* target)
{
    const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a);
    const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b);
    const v128_t channels[4] = {blendSixteen(aBytes, bBytes, high, low), blendSixteen(aBytes + 16, bBytes + 16, high, low),
                                blendSixteen(aBytes + 32, bBytes + 32, high, low), wasm_i32x4_splat(0)};
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    for (int w = 0; w < 4; ++w) {
        const v128_t* from = channels + w * 3 / 4;
        v128_t words = wasm_v128_or(wasm_i8x16_swizzle(from[0], wasm_v128_load(crossFadeGather.index[w][0])),
                                    wasm_i8x16_swizzle(from[1], wasm_v128_load(crossFadeGather.index[w][1])));
        wasm_v128_store(target + 4 * w, wasm_v128_or(words, opaque));
    }
}

void crossFadeRowWholeWide(const RgbPixel* a, const RgbPixel* b, int count, int weight, std::uint32_t* target)
{
    if (count < 16) {
        crossFadeRowWholePortable(a, b, count, weight, target);
        return;
    }
    const v128_t high = wasm_i16x8_splat(static_cast<std::int16_t>(std::min(weight, 256)));
    const v128_t low = wasm_i16x8_splat(static_cast<std::int16_t>(weight & 0xFF));
    for (int done = 0; done + 16 <= count; done += 16) blendSixteenPixels(a + done, b + done, high, low, target + done);
    // The last few pixels: the last sixteen again, which writes the same words over the overlap.
    if (count % 16 != 0) blendSixteenPixels(a + count - 16, b + count - 16, high, low, target + count - 16);
}

bool crossFadeWholeWideAvailable() { return true; }
#else
void crossFadeRowWholeWide(const RgbPixel* a, const RgbPixel* b, int count, int weight, std::uint32_t* target)
{
    crossFadeRowWholePortable(a, b, count, weight, target);
}

bool crossFadeWholeWideAvailable() { return false; }
#endif
