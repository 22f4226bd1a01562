// The screen melt: capturing the surface into records, moving them by random steps, plotting them.
#include "surface/melt.h"

#include <cstdint>

#include "math/random.h"
#include "surface/frame_surface.h"
#include "surface/melt_moves.h"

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

// Records moved and plotted per pass: their random words wait on the stack, and the records
// are still in the cache when they are plotted.
constexpr int meltBlock = 512;
static_assert(meltPixelCount % meltBlock == 0 && meltBlock % 4 == 0);

// Where records may be drawn: the writable area of the lock, or nowhere.
struct MeltTarget {
    std::uint32_t* pixels;
    std::uint32_t columns;
    std::uint32_t rows;
    std::intptr_t pitchWords;
};

// Plots count records in array order, so that a later record covers an earlier one.
static void plotRecords(const MeltPixel* records, int count, const MeltTarget& target)
{
#pragma GCC unroll 4
    for (int k = 0; k < count; ++k) {
        // Negative positions wrap to large unsigned values and fail the test.
        auto x = static_cast<std::uint32_t>(records[k].x);
        auto y = static_cast<std::uint32_t>(records[k].y);
        if (x < target.columns && y < target.rows) target.pixels[y * target.pitchWords + x] = records[k].colour;
    }
}

// A block of records at a time: first their 2 x 512 random words, then their moves, four
// records to a vector, then the plots in record order. The words are the shared sequence's
// next 1,024: its sums r[i] = r[i-3] + r[i-31] need only the 31 words before, so one plain
// loop over a line that starts with them gives the same words, and leaves the same ring, as
// 1,024 calls of next() (RandomSequence::nextWords); record k takes words 2k and 2k + 1, the
// order in which it would have drawn them.
void meltScreen(MeltPixel* records, FrameSurface* target)
{
    const FrameSurface& surface = *target;
    const bool writable = surface.pixels != nullptr && surface.writableWidth > 0 && surface.writableHeight > 0;
    const MeltTarget where{surface.pixels, writable ? static_cast<std::uint32_t>(surface.writableWidth) : 0u,
                           writable ? static_cast<std::uint32_t>(surface.writableHeight) : 0u,
                           surface.lockedRect.pitch / 4};
    std::uint32_t line[31 + 2 * meltBlock];
    for (MeltPixel* block = records; block != records + meltPixelCount; block += meltBlock) {
        randomSequence.nextWords(line, 2 * meltBlock);
        moveMeltRecordsWide(block, line + 31, meltBlock);
        plotRecords(block, meltBlock, where);
    }
}
