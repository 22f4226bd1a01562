// The program's one pseudo-random sequence: the C library's rand() left unseeded.
#pragma once

#include <cstdint>

// Every random value of the program comes from here: the mesh reader's colours, the
// frame's two discarded values, the rasterizer's triangle colours and the melt steps.
// The sequence is exactly that of glibc's rand() without a call to srand(): the additive
// feedback generator r[i] = r[i-3] + r[i-31] over 32-bit words, seeded with 1, whose
// first 310 outputs are discarded and whose results are r[i] >> 1.
struct RandomSequence {
    std::uint32_t ring[31];  // r[i-31] .. r[i-1], r[k] kept at k mod 31
    int front;               // where r[i-31] is, and where r[i] goes
    int rear;                // where r[i-3] is

    RandomSequence() { reseed(1); }

    // Starts the sequence again from the given seed, as srand() does.
    void reseed(std::uint32_t seed);

    // The next value, 0 to RAND_MAX (2^31 - 1).
    std::int32_t next()
    {
        std::uint32_t sum = ring[front] + ring[rear];
        ring[front] = sum;
        if (++front == 31) front = 0;
        if (++rear == 31) rear = 0;
        return static_cast<std::int32_t>(sum >> 1);
    }

    // Advances the sequence by count values at once, leaving the state that count calls of
    // next() leave, and lays out its words in a line of 31 + count: line[0 .. 30] are the
    // 31 words before, line[31 + k] is the word of the k-th value (the value is word >> 1).
    void nextWords(std::uint32_t* line, int count);
};

// The process-wide sequence that every caller shares.
extern RandomSequence randomSequence;

// The next value of the shared sequence, as rand() would give it.
inline int nextRandom() { return randomSequence.next(); }
