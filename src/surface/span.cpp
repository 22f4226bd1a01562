// Texture spans: the texture cursor's diagonal walk, one texel per column of a span.
#include <cassert>
#include <cstring>
#include <numeric>

#include "surface/frame_surface.h"
#include "surface/rasterizer.h"
#include "surface/texel_walk.h"

std::int32_t textureU = 0;
std::int32_t textureV = 0;

// One step of a cursor coordinate: on by one, back to 0 past the last texel. A cursor that
// somebody set below 0 also restarts at 0, so that it never names a texel outside.
static inline std::int32_t stepCursor(std::int32_t cursor, std::int32_t size)
{
    return cursor >= size - 1 || cursor < -1 ? 0 : cursor + 1;
}

// The cursor coordinate after steps single steps (at least one), without taking them.
static std::int32_t advanceCursor(std::int32_t cursor, std::int64_t steps, std::int32_t size)
{
    cursor = stepCursor(cursor, size);  // now inside [0, size - 1], where steps go round
    return static_cast<std::int32_t>((cursor + (steps - 1) % size) % size);
}

// The surface word of a texel from one 4-byte load; the byte after it belongs to the next
// texel, so this is not for the last texel of the picture.
static inline std::uint32_t wordOfTexel(const RgbPixel* texel)
{
    std::uint32_t bytes;  // red, green, blue, next: 0xNNBBGGRR
    std::memcpy(&bytes, texel, sizeof bytes);
    return 0xFF000000u | __builtin_bswap32(bytes) >> 8;
}

// A run of surface words copied in a plain loop: runs are a triangle's row, a few dozen words,
// for which a call to the C library's copy costs more than the copy (several times more on
// some systems); the compiler is told not to turn the loop back into that call (CMakeLists.txt).
static inline void copyWords(std::uint32_t* target, const std::uint32_t* source, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) target[i] = source[i];
}

TexelWalk::TexelWalk(const Bitmap* texture, const FrameSurface& surface, std::uint32_t* room,
                     std::int64_t roomWords)
{
    bool usable = texture != nullptr && texture->pixels != nullptr && texture->width > 0 && texture->height > 0;
    texels = usable ? texture->pixels : nullptr;
    width = usable ? texture->width : 1;
    height = usable ? texture->height : 1;
    pixels = surface.pixels;
    pitchWords = surface.lockedRect.pitch / 4;
    shownWidth = surface.pixels != nullptr ? surface.writableWidth : 0;
    shownHeight = surface.pixels != nullptr ? surface.writableHeight : 0;
    u = textureU;
    v = textureV;
    periodLength = std::int64_t{width} / std::gcd(width, height) * height;
    period = room != nullptr && periodLength <= roomWords ? room : nullptr;
    steps = 0;
    moved = false;
    periodRead = false;
}

void TexelWalk::finish()
{
    if (period != nullptr && moved) {
        // Step 1 of the walk normalises the cursor; every later one goes round.
        std::int64_t after = steps == 0 ? periodLength : steps;
        u = advanceCursor(u, after, width);
        v = advanceCursor(v, after, height);
        steps = 0;
        moved = false;
        periodRead = false;
    }
    textureU = u;
    textureV = v;
}

void TexelWalk::skip(std::int64_t count)
{
    if (period != nullptr) {
        steps = (steps + count) % periodLength;
        moved = true;
        return;
    }
    u = advanceCursor(u, count, width);
    v = advanceCursor(v, count, height);
}

void TexelWalk::readPeriod()
{
    std::int32_t col = stepCursor(u, width);
    std::int32_t row = stepCursor(v, height);
    for (std::int64_t k = 0; k < periodLength; ++k) {
        period[k] = surfaceColour(texels[std::int64_t{row} * width + col]);
        if (++col == width) col = 0;
        if (++row == height) row = 0;
    }
    periodRead = true;
}

void TexelWalk::walk(std::uint32_t* target, std::int64_t count)
{
    if (period == nullptr) {
        walkTexture(target, count);
        return;
    }
    if (!periodRead) readPeriod();
    moved = true;
    while (count > 0) {
        std::int64_t run = std::min(count, periodLength - steps);
        copyWords(target, period + steps, run);
        target += run;
        count -= run;
        steps += run;
        if (steps == periodLength) steps = 0;
    }
}

void TexelWalk::walkTexture(std::uint32_t* target, std::int64_t count)
{
    const std::int64_t stride = std::int64_t{width} + 1;
    const auto texelsEnd = reinterpret_cast<std::uintptr_t>(texels + std::int64_t{width} * height);
    const std::uintptr_t ahead = 8 * stride * sizeof(RgbPixel);
    while (count > 0) {
        if (u < 0 || v < 0 || u >= width - 1 || v >= height - 1) {
            // The next step wraps one coordinate (or starts from outside the texture).
            u = stepCursor(u, width);
            v = stepCursor(v, height);
            *target++ = surfaceColour(texels[std::int64_t{v} * width + u]);
            --count;
            continue;
        }
        // Until one of them wraps, both coordinates go up by one: a plain diagonal, whose
        // texels lie in different cache lines; later ones are asked for early.
        std::int64_t run = std::min<std::int64_t>({count, width - 1 - u, height - 1 - v});
        const RgbPixel* texel = texels + (std::int64_t{v} + 1) * width + (u + 1);
        // The picture's very last texel has no byte after it: it can only end a run.
        bool endsOnLast = u + run == width - 1 && v + run == height - 1;
        std::int64_t wide = endsOnLast ? run - 1 : run;
        for (std::int64_t i = 0; i < wide; ++i, texel += stride) {
            std::uintptr_t later = reinterpret_cast<std::uintptr_t>(texel) + ahead;
            if (later < texelsEnd) __builtin_prefetch(reinterpret_cast<const void*>(later));
            target[i] = wordOfTexel(texel);
        }
        if (endsOnLast) target[wide] = surfaceColour(*texel);
        target += run;
        u += static_cast<std::int32_t>(run);
        v += static_cast<std::int32_t>(run);
        count -= run;
    }
}
