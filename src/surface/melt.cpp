// The screen melt: capturing the surface into records and moving them by random steps.
#include "surface/melt.h"

#include <cstdint>

#include "surface/frame_surface.h"
#include "math/random.h"

void captureScreen(MeltPixel* records, const FrameSurface* target)
{
    const FrameSurface& surface = *target;
    // What the lock really holds; the snapshot's size is fixed.
    const int readableWidth = surface.pixels != nullptr ? surface.writableWidth + 1 : 0;
    const int readableHeight = surface.pixels != nullptr ? surface.writableHeight + 1 : 0;
    const std::intptr_t pitchWords = surface.lockedRect.pitch / 4;
    MeltPixel* record = records;
    for (int x = 0; x < meltColumns; ++x) {
        for (int y = 0; y < meltRows; ++y, ++record) {
            bool inside = x < readableWidth && y < readableHeight;
            *record = MeltPixel{x, y, inside ? surface.pixels[y * pitchWords + x] : 0u};
        }
    }
}

void meltScreen(MeltPixel* records, FrameSurface* target)
{
    const FrameSurface& surface = *target;
    std::uint32_t* const pixels = surface.pixels;
    const bool writable = pixels != nullptr && surface.writableWidth > 0 && surface.writableHeight > 0;
    const auto columns = writable ? static_cast<std::uint32_t>(surface.writableWidth) : 0u;
    const auto rows = writable ? static_cast<std::uint32_t>(surface.writableHeight) : 0u;
    const std::intptr_t pitchWords = surface.lockedRect.pitch / 4;

    // A private copy of the shared sequence lets the compiler keep it apart from the pixel
    // stores; it is handed back at the end.
    RandomSequence random = randomSequence;
    for (MeltPixel* record = records; record != records + meltPixelCount; ++record) {
        std::int32_t right = random.next() % 3;
        std::int32_t up = random.next() % 3;
        // A record stops only after some billion steps, far off the surface, where the
        // next step would overflow.
        if (record->x <= INT32_MAX - 2) record->x += right;
        if (record->y >= INT32_MIN + 2) record->y -= up;
        // Negative positions wrap to large unsigned values and fail the test.
        auto x = static_cast<std::uint32_t>(record->x);
        auto y = static_cast<std::uint32_t>(record->y);
        if (x < columns && y < rows) pixels[y * pitchWords + x] = record->colour;
    }
    randomSequence = random;
}
