// Sine and cosine tables in whole degrees and their interpolated look-ups.
#include <cmath>
#include <limits>

#include "math/trig.h"

#include "math/exact_trig.h"

float cosTable[361];
float sinTable[361];

void buildTrigTables()
{
    // The degree-to-radian factor held as a float; i * k is formed in float and its sine
    // and cosine taken in double by our own evaluation, then rounded, so that every build
    // and every C library gives the same tables.
    const float k = 0.017453292f;
    for (int i = 0; i <= 360; ++i) {
        float radians = static_cast<float>(i) * k;
        cosTable[i] = static_cast<float>(cosineOf(static_cast<double>(radians)));
        sinTable[i] = static_cast<float>(sineOf(static_cast<double>(radians)));
    }
}

// Interpolates the table between the whole degrees around the angle taken modulo 360.
static float lookUp(const float* table, float angle)
{
    if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle wraps to exactly 360: the last entry, with nothing to its right.
    if (a >= 360.0f) return table[360];
    int i = static_cast<int>(a);
    return table[i] + (table[i + 1] - table[i]) * (a - static_cast<float>(i));
}

float fastCos(float angle)
{
    return lookUp(cosTable, angle);
}

float fastSin(float angle)
{
    return lookUp(sinTable, angle);
}
