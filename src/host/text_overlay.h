// The status-text overlay: formatted text drawn by the device onto the back buffer.
#pragma once

#include <cstdint>

struct GraphicsContext;
struct Font;  // the platform's font (platform/font.h)

struct TextOverlay {
    GraphicsContext* graphics = nullptr;
    Font* font = nullptr;             // null when no font could be opened
    std::uint32_t colour = 0;         // 0xFFFF0000 after init

    // Opens the bold 12-pixel sans-serif face and sets the colour; a failure shows
    // "Error Couldnt create font" once and leaves font null.
    void init(GraphicsContext* graphics);
    // Draws printf-style text with its top-left corner at (x, y) while the back buffer is
    // unlocked; each newline starts a new line at the same left edge.
    void print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
};
