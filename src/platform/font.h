// Font services: a face found by name, and text drawn with it into a back buffer.
#pragma once

#include <cstdint>

#include "platform/backbuffer.h"

struct Font;

// Opens the installed face that best matches the family and weight, at pixelHeight pixels per
// em; null when no face can be opened. TextOverlay::init calls it once.
Font* fontCreate(const char* family, int pixelHeight, bool bold);
// Closes the face; the engine's destructor calls it.
void fontRelease(Font* font);
// Blends antialiased text in the colour into the unlocked back buffer with its top-left corner
// at (x, y); each newline starts a line below at the same left edge. Only the buffer's edges
// clip. Alpha bytes in the buffer stay as they are. TextOverlay::print calls it.
void fontDrawText(Font* font, BackBuffer* buffer, int x, int y, const char* text, std::uint32_t colour);
// Distance in pixels from one line to the next.
int fontLineHeight(const Font* font);
// The family and style of the face that was opened, such as "Liberation Sans Bold".
const char* fontFaceName(const Font* font);
