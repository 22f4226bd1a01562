// Locking and unlocking the back buffer for the frame surface.
#include "surface/frame_surface.h"

#include <algorithm>

#include "surface/graphics_context.h"

void FrameSurface::lock()
{
    BackBuffer* buffer = graphics != nullptr ? graphics->backBuffer : nullptr;
    lockBackBuffer(buffer, &lockedRect);
    pixels = static_cast<std::uint32_t*>(lockedRect.bits);
    if (pixels != nullptr) {
        // The drawable size, but never more than the buffer really holds.
        writableWidth = std::min(graphics->width, graphics->backBuffer->width) - 1;
        writableHeight = std::min(graphics->height, graphics->backBuffer->height) - 1;
    } else {
        writableWidth = 0;
        writableHeight = 0;
    }
}

int FrameSurface::unlock()
{
    int result = unlockBackBuffer(graphics != nullptr ? graphics->backBuffer : nullptr);
    pixels = nullptr;
    writableWidth = 0;
    writableHeight = 0;
    return result;
}
