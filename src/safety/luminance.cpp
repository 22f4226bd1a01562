// Linearised sRGB channels and the measures built on them.
#include "safety/luminance.h"

#include <cmath>

// Converts one sRGB channel (0 to 1) to linear light: a straight line below 0.04045, the 2.4 power
// curve above it; 0 gives 0 and 1 gives 1.
static double linearOf(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

static LinearTable makeLinearTable()
{
    LinearTable table{};
    for (int i = 0; i < 256; ++i) table.value[i] = static_cast<float>(linearOf(i / 255.0));
    return table;
}

const LinearTable& linearOfByte()
{
    // A function-local static, so the table is built on the first call only, and C++ makes that
    // first build happen once even across threads.
    static const LinearTable table = makeLinearTable();
    return table;
}

float relativeLuminance(std::uint32_t word)
{
    const float* linear = linearOfByte().value;
    return luminanceOf(linear[(word >> 16) & 0xFF], linear[(word >> 8) & 0xFF], linear[word & 0xFF]);
}

float redValue(std::uint32_t word)
{
    const float* linear = linearOfByte().value;
    return redValueOf(linear[(word >> 16) & 0xFF], linear[(word >> 8) & 0xFF], linear[word & 0xFF]);
}

bool saturatedRed(std::uint32_t word)
{
    const float* linear = linearOfByte().value;
    return saturatedRedOf(linear[(word >> 16) & 0xFF], linear[(word >> 8) & 0xFF], linear[word & 0xFF]);
}

std::uint8_t byteOfLinear(float linear)
{
    const float* table = linearOfByte().value;
    // Written as a negated comparison so that NaN also gives 0.
    if (!(linear > table[0])) return 0;
    if (linear >= table[255]) return 255;
    // The last byte whose value is at most linear, then the nearer of it and the next.
    int low = 0;
    // The table rises with the byte, so the search keeps table[low] <= linear < table[high] until
    // the two bytes are neighbours.
    int high = 255;
    while (high - low > 1) {
        int middle = (low + high) / 2;
        (table[middle] <= linear ? low : high) = middle;
    }
    // An exact tie goes to the lower byte.
    return static_cast<std::uint8_t>(linear - table[low] <= table[high] - linear ? low : high);
}
