// What the cross-fade's kernels share: the portable row's chunks, and where the 128-bit kernels find each
// pixel's channels among 48 blended bytes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "surface/bitmap.h"

// The portable kernels' row: every channel byte of a and b blended by blend(a, b), a chunk of
// pixels at a time, then packed into 0xFFRRGGBB words.
template <typename Blend>
inline void blendRowByChannels(const RgbPixel* a, const RgbPixel* b, int count, std::uint32_t* target, Blend blend)
{
    constexpr int chunk = 256;
    std::uint8_t channels[3 * chunk];
    while (count > 0) {
        int run = std::min(count, chunk);
        // The pixels are runs of red, green, blue bytes; every byte is blended alike.
        const auto* aBytes = reinterpret_cast<const std::uint8_t*>(a);
        const auto* bBytes = reinterpret_cast<const std::uint8_t*>(b);
        for (int i = 0; i < 3 * run; ++i) channels[i] = blend(aBytes[i], bBytes[i]);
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

// Byte indices that gather four pixels' blue, green and red channels from the 48 channel
// bytes: word group w (pixels 4w to 4w + 3) takes from channel vector w * 3 / 4 and the one
// after it. An index of 16 or more gives a zero byte: the alpha byte, and bytes of the
// other vector.
struct GatherTable {
    std::uint8_t index[4][2][16];
};

constexpr GatherTable makeGatherTable()
{
    GatherTable table{};
    for (int w = 0; w < 4; ++w) {
        for (int source = 0; source < 2; ++source) {
            int first = (w * 3 / 4 + source) * 16;  // channel number of the vector's byte 0
            for (int byte = 0; byte < 16; ++byte) {
                int pixel = 4 * w + byte / 4;
                int channel = byte % 4 == 3 ? -1 : 3 * pixel + 2 - byte % 4;  // blue, green, red
                bool here = channel >= first && channel < first + 16;
                table.index[w][source][byte] = static_cast<std::uint8_t>(here ? channel - first : 0x80);
            }
        }
    }
    return table;
}

inline constexpr GatherTable crossFadeGather = makeGatherTable();
