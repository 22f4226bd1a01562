// The back buffer: a block of 32-bit 0xAARRGGBB words that the renderer locks and writes.
#pragma once

#include <cstdint>

// The memory is owned by whoever made the buffer (a platform backend, or a test).
struct BackBuffer {
    std::uint32_t* words = nullptr;  // top row first
    int width = 0;
    int height = 0;
    int pitch = 0;                   // bytes from one row to the next, at least 4 * width
    bool locked = false;
};

// What a lock hands out: the row pitch in bytes and the first word of the top row.
struct LockedRect {
    int pitch = 0;
    void* bits = nullptr;
};

// Opens the whole buffer to direct reads and writes. FrameSurface::lock calls it once per
// drawing phase. A missing buffer or one without memory gives a null pointer and false.
inline bool lockBackBuffer(BackBuffer* buffer, LockedRect* rect)
{
    if (buffer == nullptr || buffer->words == nullptr) {
        *rect = LockedRect{};
        return false;
    }
    buffer->locked = true;
    rect->pitch = buffer->pitch;
    rect->bits = buffer->words;
    return true;
}

// Ends direct access, so that the device may clear, draw text and present again.
// FrameSurface::unlock calls it; the result is 0 on success.
inline int unlockBackBuffer(BackBuffer* buffer)
{
    if (buffer == nullptr || !buffer->locked) return -1;
    buffer->locked = false;
    return 0;
}
