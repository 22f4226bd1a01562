// The smoothed view: linear light from a table of bytes, back to bytes through a finer table.
#include "safety/flash_view.h"

#include <algorithm>
#include <cmath>

#include "safety/luminance.h"

// Steps of the linear scale in the table back to bytes: finer than the darkest byte steps.
static constexpr int linearSteps = 16383;

struct ByteTable {
    std::uint8_t byte[linearSteps + 1];
};

static ByteTable makeByteTable()
{
    ByteTable table{};
    for (int i = 0; i <= linearSteps; ++i) table.byte[i] = byteOfLinear(static_cast<float>(i) / linearSteps);
    return table;
}

static const ByteTable& byteOfStep()
{
    static const ByteTable table = makeByteTable();
    return table;
}

float flashViewShareOfAFrame(int framesPerSecond)
{
    double sixtieths = 60.0 / std::max(framesPerSecond, 1);
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(flashViewShareOfASixtieth), sixtieths));
}

FlashView::FlashView(int framesPerSecond) : share(flashViewShareOfAFrame(framesPerSecond)) {}

// One channel: its first stage moves towards the drawn byte's linear value, its second
// (shown[3]) towards the first; gives the byte nearest to the second.
static inline std::uint32_t channel(float* shown, float drawn, float share, const std::uint8_t* bytes)
{
    float first = shown[0] + share * (drawn - shown[0]);
    float second = shown[3] + share * (first - shown[3]);
    shown[0] = first;
    shown[3] = second;
    return bytes[static_cast<int>(second * linearSteps + 0.5f)];
}

void FlashView::show(std::uint32_t* words, int width, int height, int pitch)
{
    const float* linear = linearOfByte().value;
    const std::uint8_t* bytes = byteOfStep().byte;
    const std::size_t pitchWords = static_cast<std::size_t>(pitch / 4);
    bool fresh = width != this->width || height != this->height || shown.empty();
    if (fresh) {
        this->width = width;
        this->height = height;
        shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 6, 0.0f);
    }
    float step = fresh ? 1.0f : share;
    float* value = shown.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = words + static_cast<std::size_t>(y) * pitchWords;
        for (int x = 0; x < width; ++x, value += 6) {
            std::uint32_t word = row[x];
            std::uint32_t r = channel(value, linear[(word >> 16) & 0xFF], step, bytes);
            std::uint32_t g = channel(value + 1, linear[(word >> 8) & 0xFF], step, bytes);
            std::uint32_t b = channel(value + 2, linear[word & 0xFF], step, bytes);
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}
