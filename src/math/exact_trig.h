// Sine, cosine and tangent in double precision by our own evaluation, so that every home (and
// every C library) gives the same bits; for building tables, not for inner loops.
#pragma once

// For |x| up to a few thousand radians; within an ulp or two of the true value.
double sineOf(double x);
double cosineOf(double x);
double tangentOf(double x);
