// The smoothed view: linear light from a table of bytes, two stages, back to bytes through a finer table.
#include "safety/flash_view.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORTAN_FLASH_VIEW_AVX2 1
#endif

#include "platform/cpu.h"
#include "safety/luminance.h"

// Steps of the linear scale in the table back to bytes: finer than the darkest byte steps.
static constexpr int linearSteps = 16383;

// The bytes of the steps, and three more, so that a four-byte read at any step stays inside.
struct ByteTable {
    std::uint8_t byte[linearSteps + 1 + 3];
};

static ByteTable makeByteTable()
{
    ByteTable table{};
    for (int i = 0; i <= linearSteps; ++i) table.byte[i] = byteOfLinear(static_cast<float>(i) / linearSteps);
    return table;
}

static const ByteTable& byteOfStep()
{
    static const ByteTable table = makeByteTable();
    return table;
}

float flashViewShareOfAFrame(int framesPerSecond)
{
    double sixtieths = 60.0 / std::max(framesPerSecond, 1);
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(flashViewShareOfASixtieth), sixtieths));
}

FlashView::FlashView(int framesPerSecond)
    : share(flashViewShareOfAFrame(framesPerSecond)),
      wide(cpuHasAvx2()),
      keptInterval(std::max(1, (framesPerSecond + flashViewKeptLayerTakes - 1) / flashViewKeptLayerTakes))
{
}

// One channel: its first stage moves towards the drawn byte's linear value, its second
// (shown[24], three channels of eight pixels on) towards the first; gives the byte nearest to
// the second.
static inline std::uint32_t channel(float* shown, float drawn, float share, const std::uint8_t* bytes)
{
    float first = shown[0] + share * (drawn - shown[0]);
    float second = shown[24] + share * (first - shown[24]);
    shown[0] = first;
    shown[24] = second;
    return bytes[static_cast<int>(second * linearSteps + 0.5f)];
}

// One row of pixels from the packed pixel first on, one at a time.
static void showRowPortable(std::uint32_t* row, int width, std::size_t first, float* state, float share)
{
    const float* linear = linearOfByte().value;
    const std::uint8_t* bytes = byteOfStep().byte;
    for (int x = 0; x < width; ++x) {
        std::size_t at = first + static_cast<std::size_t>(x);
        float* value = state + (at / flashViewBlock) * flashViewBlockFloats + at % flashViewBlock;
        std::uint32_t word = row[x];
        std::uint32_t r = channel(value, linear[(word >> 16) & 0xFF], share, bytes);
        std::uint32_t g = channel(value + 8, linear[(word >> 8) & 0xFF], share, bytes);
        std::uint32_t b = channel(value + 16, linear[word & 0xFF], share, bytes);
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

#if VORTAN_FLASH_VIEW_AVX2
// One channel of eight pixels, the portable channel's arithmetic lane by lane: the table
// values gathered, the same products and sums in the same order, the same truncation.
template <int shift>
__attribute__((target("avx2"))) static inline __m256i channelEight(__m256i words, float* state, __m256 share,
                                                                  const float* linear, const std::uint8_t* bytes)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    __m256 drawn = _mm256_i32gather_ps(linear, _mm256_and_si256(_mm256_srli_epi32(words, shift), low), 4);
    __m256 first = _mm256_loadu_ps(state);
    __m256 second = _mm256_loadu_ps(state + 24);
    first = _mm256_add_ps(first, _mm256_mul_ps(share, _mm256_sub_ps(drawn, first)));
    second = _mm256_add_ps(second, _mm256_mul_ps(share, _mm256_sub_ps(first, second)));
    _mm256_storeu_ps(state, first);
    _mm256_storeu_ps(state + 24, second);
    __m256 scaled = _mm256_add_ps(_mm256_mul_ps(second, _mm256_set1_ps(static_cast<float>(linearSteps))), _mm256_set1_ps(0.5f));
    __m256i byte = _mm256_i32gather_epi32(reinterpret_cast<const int*>(bytes), _mm256_cvttps_epi32(scaled), 1);
    return _mm256_slli_epi32(_mm256_and_si256(byte, low), shift);
}

// A row whose pixels are whole blocks of eight, eight at a time.
__attribute__((target("avx2"))) static void showRowWide(std::uint32_t* row, int width, std::size_t first, float* state,
                                                        float share)
{
    const float* linear = linearOfByte().value;
    const std::uint8_t* bytes = byteOfStep().byte;
    const __m256 shares = _mm256_set1_ps(share);
    float* block = state + first / flashViewBlock * flashViewBlockFloats;
    for (int x = 0; x < width; x += flashViewBlock, block += flashViewBlockFloats) {
        __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        __m256i out = _mm256_or_si256(channelEight<16>(words, block, shares, linear, bytes),
                                      channelEight<8>(words, block + 8, shares, linear, bytes));
        out = _mm256_or_si256(out, channelEight<0>(words, block + 16, shares, linear, bytes));
        out = _mm256_or_si256(out, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), out);
    }
}
#endif

void FlashView::showRow(std::uint32_t* row, int width, std::size_t first, float step)
{
#if VORTAN_FLASH_VIEW_AVX2
    if (wide && width % flashViewBlock == 0) {
        showRowWide(row, width, first, shown.data(), step);
        return;
    }
#endif
    showRowPortable(row, width, first, shown.data(), step);
}

// A row of the kept band: the layer's pixels (changed by it, and by nothing after it) go back
// to the words under them, so that the view smooths what is under the layer; taken, they are
// kept as drawn.
void FlashView::takeKeptRow(std::uint32_t* row, std::size_t first, const std::uint32_t* under, const std::uint32_t* drawn,
                            bool take)
{
    for (int x = 0; x < width; ++x) {
        if (drawn[x] == under[x] || row[x] != drawn[x]) continue;
        if (take) keptPixels.push_back(KeptPixel{first + static_cast<std::size_t>(x), drawn[x] | 0xFF000000u});
        row[x] = under[x];
    }
}

void FlashView::show(std::uint32_t* words, int width, int height, int pitch, const KeptLayer& kept)
{
    const std::size_t pitchWords = static_cast<std::size_t>(pitch / 4);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool fresh = width != this->width || height != this->height || shown.empty();
    if (fresh) {
        this->width = width;
        this->height = height;
        shown.assign((pixels + flashViewBlock - 1) / flashViewBlock * flashViewBlockFloats, 0.0f);
    }
    bool take = fresh || ++framesSinceTaken >= keptInterval;
    if (take) {
        framesSinceTaken = 0;
        keptPixels.clear();
    }
    const int keptTop = std::clamp(kept.top, 0, height);
    const int keptBottom = kept.under != nullptr && kept.drawn != nullptr ? std::clamp(kept.top + kept.rows, keptTop, height) : keptTop;
    float step = fresh ? 1.0f : share;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = words + static_cast<std::size_t>(y) * pitchWords;
        std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (y >= keptTop && y < keptBottom) {
            std::size_t band = static_cast<std::size_t>(y - kept.top) * static_cast<std::size_t>(width);
            takeKeptRow(row, first, kept.under + band, kept.drawn + band, take);
        }
        showRow(row, width, first, step);
    }
    for (const KeptPixel& pixel : keptPixels) {
        words[pixel.at / static_cast<std::size_t>(width) * pitchWords + pixel.at % static_cast<std::size_t>(width)] = pixel.word;
    }
}
