// Fuzz target: the PNG reader of frames from outside on bytes in memory; a picture it accepts
// must be whole, and the same bytes must give the same picture again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png_file.h"

// Small pictures only, so that each run is quick; the limit's own check is the unit tests'.
static constexpr int fuzzSideLimit = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint32_t> words;
    int width = 0, height = 0;
    std::string error;
    if (!decodePng(data, size, fuzzSideLimit, &words, &width, &height, &error)) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (width <= 0 || height <= 0 || width > fuzzSideLimit || height > fuzzSideLimit ||
        words.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        std::abort();
    }
    // Every word is read, so that the sanitizer sees any that was not written.
    std::uint32_t sum = 0;
    for (std::uint32_t word : words) {
        if ((word >> 24) != 0xFF) std::abort();  // opaque
        sum += word;
    }
    std::vector<std::uint32_t> again;
    int againWidth = 0, againHeight = 0;
    if (!decodePng(data, size, fuzzSideLimit, &again, &againWidth, &againHeight, &error) || again != words) std::abort();
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
