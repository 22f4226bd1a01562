// The text overlay: a bold 12-pixel sans-serif face drawing formatted text on the back buffer.
#include "host/text_overlay.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/error.h"
#include "surface/graphics_context.h"
#include "platform/font.h"

void TextOverlay::init(GraphicsContext* context)
{
    graphics = context;
    font = fontCreate("Arial", 12, true);
    if (font == nullptr) showError("Error Couldnt create font");
    // The default is opaque red; callers change colour between prints.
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
    BackBuffer* buffer = graphics->backBuffer;
    // Rows are kept only for the first print since forgetLayer, since keptRows stays 0 until then,
    // and only when the buffer has pixels.
    bool keep = keepsLayer && keptRows == 0 && buffer != nullptr && buffer->words != nullptr;
    int top = 0;
    int rows = 0;
    if (keep) {
        // Each newline adds a line, so "a\nb" counts 2, and the kept band spans two font line
        // heights from y.
        int lines = 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
        top = std::clamp(y, 0, buffer->height);
        // Both ends are clamped to the buffer, so text partly or wholly off the top or bottom
        // keeps only its visible rows, possibly none.
        rows = std::clamp(y + lines * fontLineHeight(font), 0, buffer->height) - top;
        // The rows as they were before the text go into under; the same rows after drawing go into
        // drawn.
        keepRows(top, rows, &under);
    }
    fontDrawText(font, buffer, x, y, text, colour);
    // Text wholly off the buffer keeps nothing and leaves keptRows at 0, so a later print may
    // still be kept.
    if (keep && rows > 0) {
        keepRows(top, rows, &drawn);
        keptTop = top;
        keptRows = rows;
    }
}

void TextOverlay::keepRows(int top, int rows, std::vector<std::uint32_t>* words) const
{
    const BackBuffer& buffer = *graphics->backBuffer;
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    // The rows are packed at width words each, with the pitch's padding left out.
    words->resize(static_cast<std::size_t>(rows) * width);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* row = buffer.words + static_cast<std::size_t>(top + y) * static_cast<std::size_t>(buffer.pitch / 4);
        std::copy_n(row, width, words->data() + static_cast<std::size_t>(y) * width);
    }
}

KeptLayer TextOverlay::layer() const
{
    // When nothing has been kept, an empty layer is returned.
    if (keptRows == 0) return KeptLayer{};
    return KeptLayer{under.data(), drawn.data(), keptTop, keptRows};
}
