// The picture checksum's body, compiled once for every processor and, on x86-64, once more
// with AVX2 (replay_checksum_avx2.cpp): XXH3 gives the same value from either.
#pragma once

#include <cstddef>
#include <cstdint>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/backbuffer.h"

// Hashes count words from the picture with their fourth byte cleared, a block at a time.
static inline void hashColours(XXH3_state_t* state, const std::uint32_t* words, std::size_t count)
{
    constexpr std::size_t blockWords = 1024;
    std::uint32_t block[blockWords];
    while (count > 0) {
        std::size_t take = count < blockWords ? count : blockWords;
        for (std::size_t i = 0; i < take; ++i) block[i] = words[i] & 0x00FFFFFFu;
        XXH3_64bits_update(state, block, take * sizeof block[0]);
        words += take;
        count -= take;
    }
}

static inline std::uint64_t hashPicture(const BackBuffer& picture)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    if (picture.words == nullptr || picture.width <= 0 || picture.height <= 0) return XXH3_64bits_digest(&state);
    auto width = static_cast<std::size_t>(picture.width);
    auto rows = static_cast<std::size_t>(picture.height);
    auto pitchWords = static_cast<std::size_t>(picture.pitch) / 4;
    if (pitchWords == width) {
        hashColours(&state, picture.words, width * rows);  // rows without gaps: one run
    } else {
        for (std::size_t y = 0; y < rows; ++y) hashColours(&state, picture.words + y * pitchWords, width);
    }
    return XXH3_64bits_digest(&state);
}
