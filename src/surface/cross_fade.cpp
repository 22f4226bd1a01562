// The cross-fade of two pictures onto the frame surface, row by row.
#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORTAN_CROSS_FADE_AVX2 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define VORTAN_CROSS_FADE_SIMD128 1
#endif

#include "platform/cpu.h"
#include "surface/bitmap.h"
#include "surface/cross_fade_gather.h"
#include "surface/cross_fade_rows.h"
#include "surface/frame_surface.h"

// One blended channel byte: the low 8 bits of trunc(b * keep + a * alpha), keep = 1 - alpha,
// after values above 255 became 255. A value below -2^31 is a float whose representable
// neighbours lie at least 256 apart, so its truncation is a multiple of 256 with low byte 0:
// the same byte as -2^31, which a 32-bit conversion then takes without overflow. (A NaN,
// which only a NaN or infinite alpha gives, counts as above 255.)
static inline std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, float keep, float alpha)
{
    float value = static_cast<float>(b) * keep + static_cast<float>(a) * alpha;
    value = value < 255.0f ? value : 255.0f;
    value = value > -2147483648.0f ? value : -2147483648.0f;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value) & 0xFF);
}

void crossFadeRowPortable(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target)
{
    const float keep = 1.0f - alpha;
    blendRowByChannels(a, b, count, target, [&](std::uint8_t x, std::uint8_t y) { return blendChannel(x, y, keep, alpha); });
}

#if VORTAN_CROSS_FADE_AVX2
// Every channel byte is blended alike, so the kernel works on the pictures as plain runs of
// bytes: eight pixels are 24 bytes, three vectors of eight channels each.

// Eight channel bytes from memory as floats.
__attribute__((target("avx2"))) static inline __m256 eightChannels(const std::uint8_t* bytes)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))));
}

// Eight blended channels, each the low byte of its 32-bit lane (blendChannel's arithmetic).
// The conversion gives 0x80000000, low byte 0, for values below -2^31, as blendChannel does.
__attribute__((target("avx2"))) static inline __m256i blendEight(const std::uint8_t* a, const std::uint8_t* b,
                                                                 __m256 keep, __m256 alpha)
{
    __m256 value = _mm256_add_ps(_mm256_mul_ps(eightChannels(b), keep), _mm256_mul_ps(eightChannels(a), alpha));
    value = _mm256_min_ps(value, _mm256_set1_ps(255.0f));  // NaN becomes 255, as in blendChannel
    return _mm256_and_si256(_mm256_cvttps_epi32(value), _mm256_set1_epi32(0xFF));
}

// Eight blended pixels as opaque surface words.
__attribute__((target("avx2"))) static inline void blendEightPixels(const RgbPixel* a, const RgbPixel* b, __m256 keep,
                                                                    __m256 alpha, std::uint32_t* target)
{
    const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a);
    const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b);
    __m256i first = blendEight(aBytes, bBytes, keep, alpha);             // channels 0-7
    __m256i second = blendEight(aBytes + 8, bBytes + 8, keep, alpha);    // channels 8-15
    __m256i third = blendEight(aBytes + 16, bBytes + 16, keep, alpha);   // channels 16-23
    // Narrow to bytes. Per 128-bit half the packs give, as 32-bit groups: the low half
    // channels 0-3, 8-11, 16-19, 16-19; the high half 4-7, 12-15, 20-23, 20-23.
    __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(first, second), _mm256_packus_epi32(third, third));
    // Channels 0-11 (pixels 0-3) into the low half and 12-23 (pixels 4-7) into the high one.
    bytes = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 3, 5, 2, 6, 7));
    // Red, green, blue of each pixel into blue, green, red, alpha byte order.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    __m256i words = _mm256_or_si256(_mm256_shuffle_epi8(bytes, order), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), words);
}

__attribute__((target("avx2"))) void crossFadeRowWide(const RgbPixel* a, const RgbPixel* b, int count,
                                                        float alpha, std::uint32_t* target)
{
    const __m256 alphas = _mm256_set1_ps(alpha);
    const __m256 keeps = _mm256_set1_ps(1.0f - alpha);
    if (count < 8) {
        crossFadeRowPortable(a, b, count, alpha, target);
        return;
    }
    for (int done = 0; done + 8 <= count; done += 8) blendEightPixels(a + done, b + done, keeps, alphas, target + done);
    // The last few pixels: the last eight again, which writes the same words over the overlap.
    if (count % 8 != 0) blendEightPixels(a + count - 8, b + count - 8, keeps, alphas, target + count - 8);
}

bool crossFadeWideAvailable() { return cpuHasAvx2(); }
#elif VORTAN_CROSS_FADE_SIMD128
// WebAssembly's 128-bit vectors: sixteen pixels are 48 bytes, three vectors of sixteen
// channels each, blended four channels to a float vector.

// Byte indices that put channels 4g to 4g + 3 of a vector into the low bytes of four 32-bit
// lanes; an index of 16 or more gives a zero byte. (Widening with the extend operations
// instead lets the compiler split the conversion to floats into single lanes.)
struct LaneTable {
    std::uint8_t index[4][16];
};

static constexpr LaneTable makeLaneTable()
{
    LaneTable table{};
    for (int group = 0; group < 4; ++group) {
        for (int byte = 0; byte < 16; ++byte) table.index[group][byte] = byte % 4 == 0 ? 4 * group + byte / 4 : 0x80;
    }
    return table;
}

static constexpr LaneTable lanes = makeLaneTable();

// Four blended channels in the low bytes of 32-bit lanes (blendChannel's arithmetic).
// pmin(limit, v) is v < limit ? v : limit, so a NaN becomes 255. Bounded: every value lies
// within 2^22 of 0, so adding 1.5 * 2^23 to its truncation gives the float whose low bits are
// the truncation's, two's complement. Otherwise the saturating conversion, which gives
// 0x80000000, low byte 0, below -2^31, as blendChannel does.
template <bool bounded>
static inline v128_t blendFour(v128_t aBytes, v128_t bBytes, int group, v128_t keep, v128_t alpha)
{
    const v128_t index = wasm_v128_load(lanes.index[group]);
    const v128_t a = wasm_f32x4_convert_i32x4(wasm_i8x16_swizzle(aBytes, index));
    const v128_t b = wasm_f32x4_convert_i32x4(wasm_i8x16_swizzle(bBytes, index));
    v128_t value = wasm_f32x4_add(wasm_f32x4_mul(b, keep), wasm_f32x4_mul(a, alpha));
    value = wasm_f32x4_pmin(wasm_f32x4_splat(255.0f), value);
    if constexpr (bounded) return wasm_f32x4_add(wasm_f32x4_trunc(value), wasm_f32x4_splat(12582912.0f));
    return wasm_i32x4_trunc_sat_f32x4(value);
}

// Sixteen blended channel bytes from sixteen of each picture.
template <bool bounded>
static inline v128_t blendSixteen(const std::uint8_t* a, const std::uint8_t* b, v128_t keep, v128_t alpha)
{
    const v128_t aBytes = wasm_v128_load(a);
    const v128_t bBytes = wasm_v128_load(b);
    const v128_t lowByte = wasm_i32x4_splat(0xFF);
    v128_t quarters[4];
    for (int group = 0; group < 4; ++group) {
        quarters[group] = wasm_v128_and(blendFour<bounded>(aBytes, bBytes, group, keep, alpha), lowByte);
    }
    return wasm_u8x16_narrow_i16x8(wasm_u16x8_narrow_i32x4(quarters[0], quarters[1]),
                                   wasm_u16x8_narrow_i32x4(quarters[2], quarters[3]));
}

// Sixteen blended pixels as opaque surface words.
template <bool bounded>
static inline void blendSixteenPixels(const RgbPixel* a, const RgbPixel* b, v128_t keep, v128_t alpha,
                                      std::uint32_t* target)
{
    const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a);
    const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b);
    const v128_t channels[4] = {blendSixteen<bounded>(aBytes, bBytes, keep, alpha),
                                blendSixteen<bounded>(aBytes + 16, bBytes + 16, keep, alpha),
                                blendSixteen<bounded>(aBytes + 32, bBytes + 32, keep, alpha), wasm_i32x4_splat(0)};
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    for (int w = 0; w < 4; ++w) {
        const v128_t* from = channels + w * 3 / 4;
        v128_t words = wasm_v128_or(wasm_i8x16_swizzle(from[0], wasm_v128_load(crossFadeGather.index[w][0])),
                                    wasm_i8x16_swizzle(from[1], wasm_v128_load(crossFadeGather.index[w][1])));
        wasm_v128_store(target + 4 * w, wasm_v128_or(words, opaque));
    }
}

template <bool bounded>
static void blendRowWide(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target)
{
    const v128_t alphas = wasm_f32x4_splat(alpha);
    const v128_t keeps = wasm_f32x4_splat(1.0f - alpha);
    for (int done = 0; done + 16 <= count; done += 16) {
        blendSixteenPixels<bounded>(a + done, b + done, keeps, alphas, target + done);
    }
    // The last few pixels: the last sixteen again, which writes the same words over the overlap.
    if (count % 16 != 0) blendSixteenPixels<bounded>(a + count - 16, b + count - 16, keeps, alphas, target + count - 16);
}

void crossFadeRowWide(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target)
{
    if (count < 16) {
        crossFadeRowPortable(a, b, count, alpha, target);
        return;
    }
    // |b * keep + a * alpha| <= 255 * (|keep| + |alpha|), and rounding adds far less than
    // the margin to 2^22; false for a NaN or infinite alpha.
    const float bound = 255.0f * (std::fabs(1.0f - alpha) + std::fabs(alpha));
    if (bound < 2097152.0f) {
        blendRowWide<true>(a, b, count, alpha, target);
    } else {
        blendRowWide<false>(a, b, count, alpha, target);
    }
}

bool crossFadeWideAvailable() { return true; }
#else
// Other processors blend with the portable kernel only.
void crossFadeRowWide(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target)
{
    crossFadeRowPortable(a, b, count, alpha, target);
}

bool crossFadeWideAvailable() { return false; }
#endif

void Bitmap::drawCrossFade(int x, int y, int columns, int rows, FrameSurface* target, Bitmap* other, float alpha)
{
    const FrameSurface& surface = *target;
    if (pixels == nullptr || other == nullptr || other->pixels == nullptr || surface.pixels == nullptr) return;

    // The part of the area that both pictures hold and that lands in the writable area of
    // the surface (the plotPixel bounds), in area columns and rows.
    std::int64_t firstCol = std::max<std::int64_t>(0, -std::int64_t{x});
    std::int64_t firstRow = std::max<std::int64_t>(0, -std::int64_t{y});
    std::int64_t endCol = std::min<std::int64_t>({columns, width, other->width,
                                                  std::int64_t{surface.writableWidth} - x});
    std::int64_t endRow = std::min<std::int64_t>({rows, height, other->height,
                                                  std::int64_t{surface.writableHeight} - y});
    if (firstCol >= endCol || firstRow >= endRow) return;

    static const auto blendRow = crossFadeWideAvailable() ? crossFadeRowWide : crossFadeRowPortable;
    const bool whole = crossFadeWholeWideAvailable() && alpha >= 0.0f &&
                       alpha <= static_cast<float>(crossFadeWholeWeightMax) && alpha == std::trunc(alpha);
    const int weight = whole ? static_cast<int>(alpha) : 0;
    const int count = static_cast<int>(endCol - firstCol);
    const std::intptr_t pitchWords = surface.lockedRect.pitch / 4;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const RgbPixel* a = pixels + row * width + firstCol;
        const RgbPixel* b = other->pixels + row * other->width + firstCol;
        std::uint32_t* words = surface.pixels + (y + row) * pitchWords + (x + firstCol);
        if (whole) {
            crossFadeRowWholeWide(a, b, count, weight, words);
        } else {
            blendRow(a, b, count, alpha, words);
        }
    }
}
