// Seeding of the shared pseudo-random sequence.
#include "math/random.h"

#include <algorithm>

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

// r[i] = r[i-3] + r[i-31] never looks further back than 31 words, which are exactly the
// ring's. Laid out in a line, the ring's words from r[i-31] on followed by the new ones, the
// sequence is the plain loop line[n] = line[n-3] + line[n-31], without the ring's
// wrap-around; three running sums carry r[n-3], r[n-2] and r[n-1] from one round of three
// words to the next. The last 31 words of the line are the ring afterwards, put back where
// next() would have left them.
void RandomSequence::nextWords(std::uint32_t* line, int count)
{
    std::copy(ring + front, ring + 31, line);
    std::copy(ring, ring + front, line + 31 - front);
    std::uint32_t first = line[28], second = line[29], third = line[30];
    int n = 31;
    for (; n + 3 <= 31 + count; n += 3) {
        line[n] = first += line[n - 31];
        line[n + 1] = second += line[n - 30];
        line[n + 2] = third += line[n - 29];
    }
    for (; n < 31 + count; ++n) line[n] = line[n - 3] + line[n - 31];
    front = (front + count) % 31;
    rear = (rear + count) % 31;
    std::copy(line + count, line + count + 31 - front, ring + front);
    std::copy(line + count + 31 - front, line + count + 31, ring);
}
