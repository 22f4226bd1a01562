// Frame surfaces over plain memory.
#include "memory_surface.h"

#include <algorithm>

MemorySurface::MemorySurface(int width, int height, int pitchWords)
    : width(width), height(height), pitchWords(pitchWords > 0 ? pitchWords : width)
{
    // this-> picks the member, whose pitch replaces a zero one; words start untouched so that
    // written() counts what drawing changed.
    words.assign(static_cast<std::size_t>(this->pitchWords) * height, untouched);
    buffer.words = words.data();
    buffer.width = width;
    buffer.height = height;
    // The buffer's pitch is in bytes, four per word: a pitch of 700 words is 2800 bytes.
    buffer.pitch = this->pitchWords * 4;
    graphics.backBuffer = &buffer;
    graphics.width = width;
    graphics.height = height;
    frame.graphics = &graphics;
}

int MemorySurface::written() const
{
    return static_cast<int>(std::count_if(words.begin(), words.end(), [](std::uint32_t w) { return w != untouched; }));
}
