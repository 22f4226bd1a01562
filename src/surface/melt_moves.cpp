// Moving the melt records by their random steps, one record at a time or four.
#include "surface/melt_moves.h"

#include <cstring>
#include <utility>

#include "platform/cpu.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

void moveMeltRecordsPortable(MeltPixel* records, const std::uint32_t* words, int count)
{
    for (int k = 0; k < count; ++k) {
        auto right = static_cast<std::int32_t>((words[2 * k] >> 1) % 3);
        auto up = static_cast<std::int32_t>((words[2 * k + 1] >> 1) % 3);
        MeltPixel& record = records[k];
        record.x += record.x <= INT32_MAX - 2 ? right : 0;
        record.y -= record.y >= INT32_MIN + 2 ? up : 0;
    }
}

#if defined(__GNUC__)
// Vectors of n 32-bit lanes, spelt with the compiler's vector extensions, which GCC and Clang
// share: four lanes every processor of ours has (SSE2, WebAssembly's SIMD), eight those with
// AVX2.
template <int n>
struct Lanes {
    typedef std::int32_t Signed __attribute__((vector_size(4 * n)));
    typedef std::uint32_t Unsigned __attribute__((vector_size(4 * n)));
};

// The helpers take and give vectors by reference: eight-lane vectors by value would be passed
// differently with and without AVX.
template <class Vector>
__attribute__((always_inline)) static inline void load(Vector& lanes, const void* from)
{
    std::memcpy(&lanes, from, sizeof lanes);
}

template <class Vector>
__attribute__((always_inline)) static inline void store(void* to, const Vector& lanes)
{
    std::memcpy(to, &lanes, sizeof lanes);
}

// (word >> 1) mod 3 in every lane, without a division. For v < 2^31, v * ceil(2^32 / 3) is
// (v / 3) * 2^32 + 2v / 3, and 2v / 3 is less than a third of 2^32: the low 32 bits are the
// fraction of v / 3 scaled to 2^32 plus that little, and the remainder is the number of thirds
// of 2^32 that they reach. (A comparison gives -1 in a lane where it holds.)
template <int n>
__attribute__((always_inline)) static inline void stepsOf(typename Lanes<n>::Signed& steps, const std::uint32_t* words)
{
    typename Lanes<n>::Unsigned fraction;
    load(fraction, words);
    fraction = (fraction >> 1) * 0x55555556u;
    steps = -(fraction >= 0x55555556u) - (fraction >= 0xAAAAAAABu);
}

// n records are three vectors of n words: x y colour x y colour ... Word w of them belongs to
// record w / 3 and is its x, y or colour as w mod 3 is 0, 1 or 2; its step is draw 2 (w / 3)
// + w mod 3 of the record's 2n draws, and a colour has none.
constexpr int drawOf(int word) { return word % 3 == 2 ? 0 : 2 * (word / 3) + word % 3; }
constexpr std::int32_t coordinateOf(int word) { return word % 3 == 2 ? 0 : -1; }
// Where a word stops: an x beyond INT32_MAX - 2, a y below INT32_MIN + 2.
constexpr std::int32_t aboveOf(int word) { return word % 3 == 0 ? INT32_MAX - 2 : INT32_MAX; }
constexpr std::int32_t belowOf(int word) { return word % 3 == 1 ? INT32_MIN + 2 : INT32_MIN; }

// Moves the n records of vector v's words by the 2n steps of first and second (the up steps
// negated); a lane whose record stops keeps its word.
template <int v, int... lane>
__attribute__((always_inline)) static inline void moveVector(unsigned char* bytes,
                                                             const typename Lanes<sizeof...(lane)>::Signed& first,
                                                             const typename Lanes<sizeof...(lane)>::Signed& second,
                                                             std::integer_sequence<int, lane...>)
{
    constexpr int n = sizeof...(lane);
    typedef typename Lanes<n>::Signed Signed;
    const Signed steps = __builtin_shufflevector(first, second, drawOf(v * n + lane)...) &
                         Signed{coordinateOf(v * n + lane)...};
    Signed words;
    load(words, bytes + 4 * n * v);
    Signed stopped = (words > Signed{aboveOf(v * n + lane)...}) | (words < Signed{belowOf(v * n + lane)...});
    store(bytes + 4 * n * v, words + (steps & ~stopped));
}

template <int n>
__attribute__((always_inline)) static inline void moveGroups(MeltPixel* records, const std::uint32_t* words, int count)
{
    static_assert(sizeof(MeltPixel) == 12, "n records fill three vectors");
    typedef typename Lanes<n>::Signed Signed;
    const auto lanes = std::make_integer_sequence<int, n>();
    Signed up = {};
    for (int i = 1; i < n; i += 2) up[i] = -1;
    for (int k = 0; k < count; k += n, records += n, words += 2 * n) {
        Signed first, second;
        stepsOf<n>(first, words);  // x0 y0 x1 y1 ...
        stepsOf<n>(second, words + n);
        first = (first ^ up) - up;
        second = (second ^ up) - up;
        auto* bytes = reinterpret_cast<unsigned char*>(records);
        moveVector<0>(bytes, first, second, lanes);
        moveVector<1>(bytes, first, second, lanes);
        moveVector<2>(bytes, first, second, lanes);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// SSE2, which every x86-64 processor has, multiplies 32-bit lanes in many steps; AVX2 has one
// instruction for it, eight lanes and three-operand forms. The processor is asked once.
__attribute__((target("avx2"))) static void moveGroupsAvx2(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveGroups<8>(records, words, count);
}

static void moveGroupsSse2(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveGroups<4>(records, words, count);
}

void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    static const auto move = cpuHasAvx2() ? moveGroupsAvx2 : moveGroupsSse2;
    move(records, words, count);
}
#elif defined(__wasm_simd128__)
// WebAssembly has the four lanes; its unsigned comparisons and lane selects cost V8 several
// instructions each, so this kernel, spelt with its operations, uses signed comparisons only.

// The steps of four draws, (word >> 1) mod 3 as in stepsOf, negated: 0, -1 or -2. An unsigned
// comparison is the signed one of both sides with the top bit flipped.
static inline v128_t negatedSteps(const std::uint32_t* words)
{
    const v128_t top = wasm_i32x4_splat(INT32_MIN);
    v128_t fraction = wasm_i32x4_mul(wasm_u32x4_shr(wasm_v128_load(words), 1), wasm_i32x4_splat(0x55555556));
    fraction = wasm_v128_xor(fraction, top);
    const v128_t oneThird = wasm_i32x4_splat(static_cast<std::int32_t>(0x55555555u ^ 0x80000000u));
    const v128_t twoThirds = wasm_i32x4_splat(static_cast<std::int32_t>(0xAAAAAAAAu ^ 0x80000000u));
    return wasm_i32x4_add(wasm_i32x4_gt(fraction, oneThird), wasm_i32x4_gt(fraction, twoThirds));
}

void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    static_assert(sizeof(MeltPixel) == 12, "four records fill three vectors");
    // Negates the right steps back (lanes x0 y0 x1 y1); the up steps stay negative.
    const v128_t right = wasm_i32x4_make(-1, 0, -1, 0);
    // The four records' words are x0 y0 c0 x1 | y1 c1 x2 y2 | c2 x3 y3 c3. Inverting the y
    // lanes turns "y below INT32_MIN + 2" into "above INT32_MAX - 2", so one comparison finds
    // every stopped lane; a colour's step is 0 whatever it finds.
    const v128_t yLanes[3] = {wasm_i32x4_make(0, -1, 0, 0), wasm_i32x4_make(-1, 0, 0, -1), wasm_i32x4_make(0, 0, -1, 0)};
    const v128_t limit = wasm_i32x4_splat(INT32_MAX - 2);
    const v128_t zero = wasm_i32x4_splat(0);
    for (int k = 0; k < count; k += 4, records += 4, words += 8) {
        v128_t first = negatedSteps(words), second = negatedSteps(words + 4);
        first = wasm_i32x4_sub(wasm_v128_xor(first, right), right);
        second = wasm_i32x4_sub(wasm_v128_xor(second, right), right);
        const v128_t steps[3] = {wasm_i32x4_shuffle(first, zero, 0, 1, 4, 2),
                                 wasm_v128_and(wasm_i32x4_shuffle(first, second, 3, 3, 4, 5), wasm_i32x4_make(-1, 0, -1, -1)),
                                 wasm_i32x4_shuffle(second, zero, 4, 2, 3, 4)};
        auto* bytes = reinterpret_cast<unsigned char*>(records);
        for (int v = 0; v < 3; ++v) {
            v128_t lanes = wasm_v128_load(bytes + 16 * v);
            v128_t stopped = wasm_i32x4_gt(wasm_v128_xor(lanes, yLanes[v]), limit);
            wasm_v128_store(bytes + 16 * v, wasm_i32x4_add(lanes, wasm_v128_andnot(steps[v], stopped)));
        }
    }
}
#else
void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveGroups<4>(records, words, count);
}
#endif
#else
// Other compilers move with the portable kernel only.
void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveMeltRecordsPortable(records, words, count);
}
#endif
