// The text overlay: a bold 12-pixel sans-serif face drawing formatted text on the back buffer.
#include "host/text_overlay.h"

#include <cstdarg>
#include <cstdio>

#include "host/error.h"
#include "surface/graphics_context.h"
#include "platform/font.h"

void TextOverlay::init(GraphicsContext* context)
{
    graphics = context;
    font = fontCreate("Arial", 12, true);
    if (font == nullptr) showError("Error Couldnt create font");
    colour = 0xFFFF0000u;
}

void TextOverlay::print(int x, int y, const char* format, ...)
{
    if (font == nullptr || graphics == nullptr) return;
    char text[5000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);  // longer text is cut, never overrun
    va_end(args);
    fontDrawText(font, graphics->backBuffer, x, y, text, colour);
}
