// The drawing operations that take the engine: each draws on the engine's frame surface.
#include "host/engine.h"
#include "surface/bitmap.h"
#include "surface/melt.h"

void Bitmap::drawCrossFade(int x, int y, int columns, int rows, Engine* engine, Bitmap* other, float alpha)
{
    drawCrossFade(x, y, columns, rows, &engine->frameSurface, other, alpha);
}

void captureScreen(MeltPixel* records, Engine* engine) { captureScreen(records, &engine->frameSurface); }

void meltScreen(MeltPixel* records, Engine* engine) { meltScreen(records, &engine->frameSurface); }
