// Fuzz target: the BMP reader on bytes in memory; a picture it accepts must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "surface/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bitmap picture;
    bool loaded = picture.read(data, size);
    if (!loaded) {
        if (picture.pixels != nullptr) std::abort();
        return 0;
    }
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 || picture.width > Bitmap::maxSide ||
        picture.height > Bitmap::maxSide) {
        std::abort();
    }
    // Every element is read, so that the sanitizer sees any that was not allocated.
    unsigned sum = 0;
    std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    for (std::size_t i = 0; i < count; ++i) sum += picture.pixels[i].red ^ picture.pixels[i].green ^ picture.pixels[i].blue;
    // Reading the same bytes again gives the same picture.
    Bitmap again;
    if (!again.read(data, size) || again.width != picture.width || again.height != picture.height) std::abort();
    unsigned check = 0;
    for (std::size_t i = 0; i < count; ++i) check += again.pixels[i].red ^ again.pixels[i].green ^ again.pixels[i].blue;
    if (check != sum) std::abort();
    return 0;
}
