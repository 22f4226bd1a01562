// Seeding of the shared pseudo-random sequence.
#include "math/random.h"

RandomSequence randomSequence;

void RandomSequence::reseed(std::uint32_t seed)
{
    // r[0] = seed, r[k] = 16807 r[k-1] mod (2^31 - 1) for k = 1 .. 30, by Schrage's
    // method in signed 32-bit words; then r[31..33] repeat r[0..2], which the ring of 31
    // gives for free.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    ring[0] = static_cast<std::uint32_t>(word);
    for (int k = 1; k < 31; ++k) {
        std::int32_t hi = word / 127773;
        std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        ring[k] = static_cast<std::uint32_t>(word);
    }
    // The first sum is r[34] = r[3] + r[31], that is r[3] + r[0]; it replaces r[3].
    front = 3;
    rear = 0;
    for (int i = 0; i < 310; ++i) next();
}
