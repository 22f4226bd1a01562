// Text in the face built into the program, rasterized once per glyph by stb_truetype and
// blended into the back buffer by our own integer loop, the same on every platform.
#include "platform/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

extern const unsigned char fontFaceData[];
extern const std::size_t fontFaceDataSize;

// One printable character's coverage, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline to the first row (negative: above it)
    int width = 0;
    int height = 0;
    float advance = 0;  // pixels from this pen position to the next
    std::vector<std::uint8_t> coverage;  // width × height, 0-255
};

constexpr int firstGlyph = 32;  // the printable ASCII characters; others are drawn as '?'
constexpr int glyphCount = 95;

struct Font {
    stbtt_fontinfo face;
    float scale = 0;
    int ascent = 0;      // pixels from the top of a line to its baseline
    int lineHeight = 0;
    std::string name;
    Glyph glyphs[glyphCount];
};

// The face's full name from its name table, when it is plain ASCII in UTF-16.
static std::string fullNameOf(const stbtt_fontinfo& face)
{
    int length = 0;
    const char* name = stbtt_GetFontNameString(&face, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 4);
    std::string result;
    for (int i = 0; name != nullptr && i + 1 < length; i += 2) result += name[i + 1];
    return result;
}

static void rasterize(Font* font, int character, Glyph* glyph)
{
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&font->face, character, &advance, &bearing);
    glyph->advance = static_cast<float>(advance) * font->scale;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&font->face, font->scale, font->scale, character,
                                                     &glyph->width, &glyph->height, &glyph->left, &glyph->top);
    if (bitmap != nullptr) {
        glyph->coverage.assign(bitmap, bitmap + static_cast<std::size_t>(glyph->width) * glyph->height);
    } else {
        glyph->width = glyph->height = 0;
    }
    stbtt_FreeBitmap(bitmap, nullptr);
}

// There is one face: the nearest to the sans-serif families that are asked for (Arial,
// Helvetica), which has the same metrics as Arial. Bold is the only weight built in.
Font* fontCreate(const char* family, int pixelHeight, bool)
{
    if (family == nullptr || pixelHeight <= 0 || pixelHeight > 256) return nullptr;
    Font* font = new (std::nothrow) Font;
    if (font == nullptr) return nullptr;
    if (stbtt_InitFont(&font->face, fontFaceData, stbtt_GetFontOffsetForIndex(fontFaceData, 0)) == 0) {
        delete font;
        return nullptr;
    }
    font->scale = stbtt_ScaleForMappingEmToPixels(&font->face, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->face, &ascent, &descent, &gap);
    font->ascent = static_cast<int>(std::lround(ascent * font->scale));
    font->lineHeight = static_cast<int>(std::lround((ascent - descent + gap) * font->scale));
    font->name = fullNameOf(font->face);
    for (int i = 0; i < glyphCount; ++i) rasterize(font, firstGlyph + i, &font->glyphs[i]);
    return font;
}

void fontRelease(Font* font) { delete font; }

const char* fontFaceName(const Font* font) { return font != nullptr ? font->name.c_str() : ""; }

int fontLineHeight(const Font* font) { return font != nullptr ? font->lineHeight : 0; }

// (a * weight + b * (255 - weight)) / 255, rounded, exactly, in integers.
static std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    std::uint32_t sum = a * weight + b * (255 - weight) + 128;
    return (sum + (sum >> 8)) >> 8;
}

// Blends one glyph with its first column at x and first row at y, clipped to the buffer;
// positions are 64-bit so that no coordinate the caller gives can overflow.
static void blendGlyph(const Glyph& glyph, BackBuffer* buffer, long long x, long long y, std::uint32_t colour)
{
    const std::uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
    const long long firstRow = std::max(0LL, -y);
    const long long lastRow = std::min<long long>(glyph.height, buffer->height - y);
    const long long firstColumn = std::max(0LL, -x);
    const long long lastColumn = std::min<long long>(glyph.width, buffer->width - x);
    for (long long row = firstRow; row < lastRow; ++row) {
        const std::uint8_t* source = glyph.coverage.data() + row * glyph.width;
        std::uint32_t* target = buffer->words + (y + row) * (buffer->pitch / 4) + x;
        for (long long column = firstColumn; column < lastColumn; ++column) {
            const std::uint32_t weight = source[column];
            if (weight == 0) continue;
            std::uint32_t& pixel = target[column];
            pixel = (pixel & 0xFF000000u) | mix(red, pixel >> 16 & 0xFF, weight) << 16 |
                    mix(green, pixel >> 8 & 0xFF, weight) << 8 | mix(blue, pixel & 0xFF, weight);
        }
    }
}

static const Glyph& glyphOf(const Font* font, unsigned char character)
{
    if (character < firstGlyph || character >= firstGlyph + glyphCount) character = '?';
    return font->glyphs[character - firstGlyph];
}

// Each glyph starts at the pen rounded to a whole pixel; the pen advances by the unrounded
// widths, so that the line keeps its length.
static void drawLine(const Font* font, BackBuffer* buffer, long long x, long long top, const char* start,
                     const char* end, std::uint32_t colour)
{
    double pen = 0;
    const long long baseline = top + font->ascent;
    for (const char* at = start; at != end; ++at) {
        const Glyph& glyph = glyphOf(font, static_cast<unsigned char>(*at));
        const long long left = x + static_cast<long long>(std::floor(pen + 0.5)) + glyph.left;
        if (left >= buffer->width) break;
        if (!glyph.coverage.empty()) blendGlyph(glyph, buffer, left, baseline + glyph.top, colour);
        pen += glyph.advance;
    }
}

void fontDrawText(Font* font, BackBuffer* buffer, int x, int y, const char* text, std::uint32_t colour)
{
    if (font == nullptr || buffer == nullptr || buffer->words == nullptr || buffer->locked || text == nullptr) return;
    long long top = y;
    for (const char* start = text;; top += font->lineHeight) {
        const char* end = std::strchr(start, '\n');
        const char* stop = end != nullptr ? end : start + std::strlen(start);
        if (top + font->lineHeight > 0 && top < buffer->height) drawLine(font, buffer, x, top, start, stop, colour);
        if (end == nullptr) break;
        start = end + 1;
    }
}
