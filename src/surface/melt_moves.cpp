// Moving the melt records by their random steps, one record at a time or four.
#include "surface/melt_moves.h"

#include <cstring>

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
// Four 32-bit lanes, which every processor of ours has (SSE2, WebAssembly's SIMD), spelt with
// the compiler's vector extensions, which GCC and Clang share.
typedef std::int32_t Lanes __attribute__((vector_size(16)));
typedef std::uint32_t UnsignedLanes __attribute__((vector_size(16)));

template <class Vector>
static inline Vector load(const void* from)
{
    Vector lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

static inline void store(void* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

// (word >> 1) mod 3 in every lane, without a division. For v < 2^31, v * ceil(2^32 / 3) is
// (v / 3) * 2^32 + 2v / 3, and 2v / 3 is less than a third of 2^32: the low 32 bits are the
// fraction of v / 3 scaled to 2^32 plus that little, and the remainder is the number of thirds
// of 2^32 that they reach. (A comparison gives -1 in a lane where it holds.)
static inline Lanes stepsOf(UnsignedLanes words)
{
    UnsignedLanes fraction = (words >> 1) * 0x55555556u;
    return -(fraction >= 0x55555556u) - (fraction >= 0xAAAAAAABu);
}

// Four records are three vectors: x y colour x | y colour x y | colour x y colour. Their
// steps are laid out alike, the up steps negated and the colours' zero; a lane whose record
// stops keeps its word.
__attribute__((always_inline)) static inline void moveFours(MeltPixel* records, const std::uint32_t* words, int count)
{
    static_assert(sizeof(MeltPixel) == 12, "four records fill three vectors");
    constexpr std::int32_t high = INT32_MAX, highest = INT32_MAX - 2, low = INT32_MIN, lowest = INT32_MIN + 2;
    const Lanes above[3] = {{highest, high, high, highest}, {high, high, highest, high}, {high, highest, high, high}};
    const Lanes below[3] = {{low, lowest, low, low}, {lowest, low, low, lowest}, {low, low, lowest, low}};
    const Lanes up = {0, -1, 0, -1};
    const Lanes zero = {};
    for (int k = 0; k < count; k += 4, records += 4, words += 8) {
        Lanes first = (stepsOf(load<UnsignedLanes>(words)) ^ up) - up;       // x0 y0 x1 y1
        Lanes second = (stepsOf(load<UnsignedLanes>(words + 4)) ^ up) - up;  // x2 y2 x3 y3
        const Lanes steps[3] = {__builtin_shufflevector(first, zero, 0, 1, 4, 2),
                                __builtin_shufflevector(first, second, 3, 3, 4, 5) & Lanes{-1, 0, -1, -1},
                                __builtin_shufflevector(second, zero, 4, 2, 3, 4)};
        auto* bytes = reinterpret_cast<unsigned char*>(records);
        for (int v = 0; v < 3; ++v) {
            Lanes lanes = load<Lanes>(bytes + 16 * v);
            Lanes stopped = (lanes > above[v]) | (lanes < below[v]);
            store(bytes + 16 * v, lanes + (steps[v] & ~stopped));
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// SSE2, which every x86-64 processor has, multiplies 32-bit lanes in many steps; AVX2 has one
// instruction for it (and three-operand forms). The processor is asked once.
__attribute__((target("avx2"))) static void moveFoursAvx2(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveFours(records, words, count);
}

static void moveFoursSse2(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveFours(records, words, count);
}

void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    static const auto move = __builtin_cpu_supports("avx2") ? moveFoursAvx2 : moveFoursSse2;
    move(records, words, count);
}
#else
void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveFours(records, words, count);
}
#endif
#else
// Other compilers move with the portable kernel only.
void moveMeltRecordsWide(MeltPixel* records, const std::uint32_t* words, int count)
{
    moveMeltRecordsPortable(records, words, count);
}
#endif
