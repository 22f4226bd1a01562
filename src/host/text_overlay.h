// The status-text overlay: formatted text drawn by the device onto the back buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "safety/flash_view.h"

struct GraphicsContext;
struct Font;  // the platform's font (platform/font.h)

struct TextOverlay {
    GraphicsContext* graphics = nullptr;
    Font* font = nullptr;             // null when no font could be opened
    std::uint32_t colour = 0;         // 0xFFFF0000 after init
    bool keepsLayer = false;          // keeps the rows of the frame's text before and after it is drawn

    // Opens the bold 12-pixel sans-serif face and sets the colour; a failure shows
    // "Error Couldnt create font" once and leaves font null.
    void init(GraphicsContext* graphics);
    // Draws printf-style text with its top-left corner at (x, y) while the back buffer is
    // unlocked; each newline starts a new line at the same left edge.
    void print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // The rows of the text printed since forgetLayer, for the view to show as drawn (none
    // unless keepsLayer; the first print's rows where there were several).
    KeptLayer layer() const;
    void forgetLayer() { keptRows = 0; }

private:
    void keepRows(int top, int rows, std::vector<std::uint32_t>* words) const;

    std::vector<std::uint32_t> under;  // the rows before the text, packed
    std::vector<std::uint32_t> drawn;  // and after it
    int keptTop = 0;
    int keptRows = 0;
};
