// The cross-fade of two pictures onto the frame surface, row by row.
#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORTAN_CROSS_FADE_AVX2 1
#endif

#include "host/engine.h"
#include "surface/bitmap.h"
#include "surface/cross_fade_rows.h"

// Pixels blended in one go by the portable kernel; their channel bytes wait on the stack.
constexpr int crossFadeChunk = 256;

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
    std::uint8_t channels[3 * crossFadeChunk];
    while (count > 0) {
        int run = std::min(count, crossFadeChunk);
        // The pixels are runs of red, green, blue bytes; every byte is blended alike.
        const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a);
        const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b);
        for (int i = 0; i < 3 * run; ++i) channels[i] = blendChannel(aBytes[i], bBytes[i], keep, alpha);
        for (int i = 0; i < run; ++i) {
            target[i] = 0xFF000000u | std::uint32_t{channels[3 * i]} << 16 |
                        std::uint32_t{channels[3 * i + 1]} << 8 | channels[3 * i + 2];
        }
        a += run;
        b += run;
        target += run;
        count -= run;
    }
}

#if VORTAN_CROSS_FADE_AVX2
// Eight pixels' channels as three vectors of eight 32-bit floats: red, green, blue.
struct ChannelVectors {
    __m256 red, green, blue;
};

__attribute__((target("avx2"))) static inline ChannelVectors loadEight(const RgbPixel* pixels)
{
    // Bytes 0-15 hold pixels 0-3 in their first twelve bytes; bytes 8-23 hold pixels 4-7 in
    // their last twelve. Each load is sorted into red, green and blue runs of four bytes.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 8));
    low = _mm_shuffle_epi8(low, _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1));
    high = _mm_shuffle_epi8(high, _mm_setr_epi8(4, 7, 10, 13, 5, 8, 11, 14, 6, 9, 12, 15, -1, -1, -1, -1));
    __m128i redGreen = _mm_unpacklo_epi32(low, high);  // red 0-7, green 0-7
    __m128i blue = _mm_unpackhi_epi32(low, high);      // blue 0-7, zeros
    return ChannelVectors{_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(redGreen)),
                          _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(redGreen, 8))),
                          _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(blue))};
}

// The low bytes of eight blended channels, as 32-bit integers. The conversion gives
// 0x80000000, low byte 0, for values below -2^31: the byte that blendChannel gives them.
__attribute__((target("avx2"))) static inline __m256i blendEight(__m256 a, __m256 b, __m256 keep, __m256 alpha)
{
    __m256 value = _mm256_add_ps(_mm256_mul_ps(b, keep), _mm256_mul_ps(a, alpha));
    value = _mm256_min_ps(value, _mm256_set1_ps(255.0f));  // NaN becomes 255, as in blendChannel
    return _mm256_and_si256(_mm256_cvttps_epi32(value), _mm256_set1_epi32(0xFF));
}

// Eight blended pixels as opaque surface words.
__attribute__((target("avx2"))) static inline void blendEightPixels(const RgbPixel* a, const RgbPixel* b, __m256 keeps,
                                                                    __m256 alphas, std::uint32_t* target)
{
    ChannelVectors first = loadEight(a);
    ChannelVectors second = loadEight(b);
    __m256i red = blendEight(first.red, second.red, keeps, alphas);
    __m256i green = blendEight(first.green, second.green, keeps, alphas);
    __m256i blue = blendEight(first.blue, second.blue, keeps, alphas);
    __m256i words = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)),
                                    _mm256_or_si256(blue, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), words);
}

__attribute__((target("avx2"))) void crossFadeRowAvx2(const RgbPixel* a, const RgbPixel* b, int count,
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

bool crossFadeAvx2Available() { return __builtin_cpu_supports("avx2"); }
#else
// Other processors blend with the portable kernel only.
void crossFadeRowAvx2(const RgbPixel* a, const RgbPixel* b, int count, float alpha, std::uint32_t* target)
{
    crossFadeRowPortable(a, b, count, alpha, target);
}

bool crossFadeAvx2Available() { return false; }
#endif

void Bitmap::drawCrossFade(int x, int y, int columns, int rows, Engine* engine, Bitmap* other, float alpha)
{
    FrameSurface& surface = engine->frameSurface;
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

    static const auto blendRow = crossFadeAvx2Available() ? crossFadeRowAvx2 : crossFadeRowPortable;
    const int count = static_cast<int>(endCol - firstCol);
    const std::intptr_t pitchWords = surface.lockedRect.pitch / 4;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const RgbPixel* a = pixels + row * width + firstCol;
        const RgbPixel* b = other->pixels + row * other->width + firstCol;
        blendRow(a, b, count, alpha, surface.pixels + (y + row) * pitchWords + (x + firstCol));
    }
}
