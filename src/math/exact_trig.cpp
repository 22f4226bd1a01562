// Argument reduction by pi/2 in three parts, then the Taylor series on [-pi/4, pi/4], all in
// plain double arithmetic (no fused multiply-add), whose results every IEEE machine agrees on.
#include "math/exact_trig.h"

#include <cmath>

// pi/2 in three parts, the first two with trailing zero bits, so that n * part is exact.
constexpr double halfPi1 = 1.57079632673412561417e+00;
constexpr double halfPi2 = 6.07710050630396597660e-11;
constexpr double halfPi3 = 2.02226624879595063154e-21;
constexpr double twoOverPi = 6.36619772367581382433e-01;

// x - n * pi/2 for the nearest n, and n modulo 4.
static double reduced(double x, int* quadrant)
{
    double n = std::floor(x * twoOverPi + 0.5);
    *quadrant = static_cast<int>(static_cast<long long>(n) & 3);
    return ((x - n * halfPi1) - n * halfPi2) - n * halfPi3;
}

// The series of sin and cos for |r| <= pi/4 (and a little more), to r^21 and r^22.
static double sineSeries(double r)
{
    double r2 = r * r;
    double sum = 1.0;
    for (int k = 21; k > 1; k -= 2) sum = 1.0 - sum * r2 / static_cast<double>(k * (k - 1));
    return r * sum;
}

static double cosineSeries(double r)
{
    double r2 = r * r;
    double sum = 1.0;
    for (int k = 22; k > 0; k -= 2) sum = 1.0 - sum * r2 / static_cast<double>(k * (k - 1));
    return sum;
}

double sineOf(double x)
{
    int quadrant = 0;
    double r = reduced(x, &quadrant);
    switch (quadrant) {
    case 0: return sineSeries(r);
    case 1: return cosineSeries(r);
    case 2: return -sineSeries(r);
    default: return -cosineSeries(r);
    }
}

double cosineOf(double x)
{
    int quadrant = 0;
    double r = reduced(x, &quadrant);
    switch (quadrant) {
    case 0: return cosineSeries(r);
    case 1: return -sineSeries(r);
    case 2: return -cosineSeries(r);
    default: return sineSeries(r);
    }
}

double tangentOf(double x) { return sineOf(x) / cosineOf(x); }
