// Sine and cosine tables in whole degrees, looked up with linear interpolation.
#pragma once

// cosTable[i] and sinTable[i] hold the cosine and sine of i degrees, i = 0 .. 360.
extern float cosTable[361];
extern float sinTable[361];

// Fills both tables; the program entry calls it once, before the scene is set up.
void buildTrigTables();

// Cosine and sine of an angle in degrees, any sign and size; NaN for a NaN or infinite angle.
float fastCos(float angle);
float fastSin(float angle);
