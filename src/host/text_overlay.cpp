// The text overlay (placeholder until the host lands).
#include "host/text_overlay.h"

void TextOverlay::init(GraphicsContext* context)
{
    graphics = context;
    colour = 0xFFFF0000u;
}

void TextOverlay::print(int, int, const char*, ...) {}
