// Fonts through fontconfig and SDL2_ttf, blended into the back buffer by our own integer loop.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <string>

#include "platform/font.h"
#include "platform/sys.h"

struct Font {
    TTF_Font* face = nullptr;
    std::string name;  // family and style
};

// The file, face index and weight that fontconfig gives for a family and weight; false when
// there is none.
static bool matchFace(const char* family, bool bold, std::string* file, int* index, int* weight)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, weight) != FcResultMatch) *weight = FC_WEIGHT_REGULAR;
    }
    FcPatternDestroy(match);
    return found;
}

// Fontconfig is needed only while a face is looked up; it is closed again afterwards.
static bool findFace(const char* family, bool bold, std::string* file, int* index, int* weight)
{
    if (FcInit() == FcFalse) return false;
    bool found = matchFace(family, bold, file, index, weight);
    FcFini();
    return found;
}

Font* fontCreate(const char* family, int pixelHeight, bool bold)
{
    std::string file;
    int index = 0;
    int weight = 0;
    if (family == nullptr || pixelHeight <= 0 || !findFace(family, bold, &file, &index, &weight)) return nullptr;
    if (TTF_Init() != 0) return nullptr;
    TTF_Font* face = TTF_OpenFontIndex(file.c_str(), pixelHeight, index);
    if (face == nullptr) {
        sysDebugOutput(TTF_GetError());
        TTF_Quit();
        return nullptr;
    }
    // A family without a bold face of its own gets a bold style drawn by the renderer.
    if (bold && weight < FC_WEIGHT_BOLD) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
    Font* font = new Font;
    font->face = face;
    const char* familyName = TTF_FontFaceFamilyName(face);
    const char* styleName = TTF_FontFaceStyleName(face);
    font->name = std::string(familyName != nullptr ? familyName : "") + " " + (styleName != nullptr ? styleName : "");
    return font;
}

void fontRelease(Font* font)
{
    if (font == nullptr) return;
    TTF_CloseFont(font->face);
    TTF_Quit();
    delete font;
}

const char* fontFaceName(const Font* font) { return font != nullptr ? font->name.c_str() : ""; }

int fontLineHeight(const Font* font) { return font != nullptr ? TTF_FontLineSkip(font->face) : 0; }

// (a * weight + b * (255 - weight)) / 255, rounded, exactly, in integers.
static std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    std::uint32_t sum = a * weight + b * (255 - weight) + 128;
    return (sum + (sum >> 8)) >> 8;
}

// Blends one rendered line (ARGB8888, alpha = coverage) into the buffer at (x, y); positions are
// 64-bit so that no coordinate the caller gives can overflow.
static void blendLine(const SDL_Surface* line, BackBuffer* buffer, long long x, long long y, std::uint32_t colour)
{
    std::uint32_t red = colour >> 16 & 0xFF;
    std::uint32_t green = colour >> 8 & 0xFF;
    std::uint32_t blue = colour & 0xFF;
    long long firstRow = SDL_max(0LL, -y);
    long long lastRow = SDL_min(static_cast<long long>(line->h), buffer->height - y);
    long long firstColumn = SDL_max(0LL, -x);
    long long lastColumn = SDL_min(static_cast<long long>(line->w), buffer->width - x);
    for (long long row = firstRow; row < lastRow; ++row) {
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(line->pixels) + row * line->pitch);
        std::uint32_t* target = buffer->words + (y + row) * (buffer->pitch / 4);
        for (long long column = firstColumn; column < lastColumn; ++column) {
            std::uint32_t weight = source[column] >> 24;
            if (weight == 0) continue;
            std::uint32_t& pixel = target[x + column];
            pixel = (pixel & 0xFF000000u) | mix(red, pixel >> 16 & 0xFF, weight) << 16 |
                    mix(green, pixel >> 8 & 0xFF, weight) << 8 | mix(blue, pixel & 0xFF, weight);
        }
    }
}

void fontDrawText(Font* font, BackBuffer* buffer, int x, int y, const char* text, std::uint32_t colour)
{
    if (font == nullptr || buffer == nullptr || buffer->words == nullptr || buffer->locked || text == nullptr) return;
    SDL_Color ink = {static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                     static_cast<Uint8>(colour >> 24)};
    long long lineHeight = TTF_FontLineSkip(font->face);
    long long top = y;
    std::string line;
    for (const char* start = text;; start = std::strchr(start, '\n') + 1, top += lineHeight) {
        const char* end = std::strchr(start, '\n');
        line.assign(start, end != nullptr ? end : start + std::strlen(start));
        // Lines wholly outside the buffer need no rendering.
        bool visible = top + lineHeight > 0 && top < buffer->height && x < buffer->width;
        if (!line.empty() && visible) {
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font->face, line.c_str(), ink);
            if (rendered != nullptr && rendered->format->format == SDL_PIXELFORMAT_ARGB8888) {
                blendLine(rendered, buffer, x, top, colour);
            }
            SDL_FreeSurface(rendered);
        }
        if (end == nullptr) break;
    }
}
