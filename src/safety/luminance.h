// Light as the flash rules measure it: sRGB bytes made linear, relative luminance, red content.
#pragma once

#include <cstdint>

// The linear value (0 to 1) of each sRGB byte.
struct LinearTable {
    float value[256];
};
// Built once, on first use.
const LinearTable& linearOfByte();

// The measures from linear red, green and blue, for loops that have them already.
inline float luminanceOf(float red, float green, float blue) { return 0.2126f * red + 0.7152f * green + 0.0722f * blue; }
inline float redValueOf(float red, float green, float blue)
{
    float excess = red - green - blue;
    return excess > 0.0f ? excess * 320.0f : 0.0f;
}
inline bool saturatedRedOf(float red, float green, float blue)
{
    float sum = red + green + blue;
    return sum > 0.0f && red >= 0.8f * sum;
}

// CIE 1976 u', v' chromaticity of linear sRGB (D65): u' = 4X / (X + 15Y + 3Z), v' = 9Y / (X +
// 15Y + 3Z). Black, which has none, is given the white point's.
inline void chromaticityOf(float red, float green, float blue, float* u, float* v)
{
    float x = 0.4124f * red + 0.3576f * green + 0.1805f * blue;
    float y = 0.2126f * red + 0.7152f * green + 0.0722f * blue;
    float z = 0.0193f * red + 0.1192f * green + 0.9505f * blue;
    float denominator = x + 15.0f * y + 3.0f * z;
    if (!(denominator > 0.0f)) {
        *u = 0.1978f;
        *v = 0.4683f;
        return;
    }
    *u = 4.0f * x / denominator;
    *v = 9.0f * y / denominator;
}

// Relative luminance (0 to 1) of an 0xAARRGGBB word; the alpha byte is ignored.
float relativeLuminance(std::uint32_t word);

// The red measure of a word: max(0, R - G - B) x 320 on linear channels (0 to 320).
float redValue(std::uint32_t word);
// A saturated red: R / (R + G + B) >= 0.8 on linear channels (black is not).
bool saturatedRed(std::uint32_t word);

// The sRGB byte nearest to a linear value (0 to 1, clamped): the inverse of linearOfByte,
// exact to the byte for every byte.
std::uint8_t byteOfLinear(float linear);
