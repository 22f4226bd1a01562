// The smoothed view: linear light from a table of bytes, back to bytes through a finer table.
#include "safety/flash_view.h"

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

FlashView::FlashView(float rate) : rate(rate) {}

// One channel: moves its linear value towards the drawn byte's, gives the nearest byte.
static inline std::uint32_t channel(float* shown, float drawn, float rate, const std::uint8_t* bytes)
{
    float value = *shown + rate * (drawn - *shown);
    *shown = value;
    return bytes[static_cast<int>(value * linearSteps + 0.5f)];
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
        shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0.0f);
    }
    float step = fresh ? 1.0f : rate;
    float* value = shown.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = words + static_cast<std::size_t>(y) * pitchWords;
        for (int x = 0; x < width; ++x, value += 3) {
            std::uint32_t word = row[x];
            std::uint32_t r = channel(value, linear[(word >> 16) & 0xFF], step, bytes);
            std::uint32_t g = channel(value + 1, linear[(word >> 8) & 0xFF], step, bytes);
            std::uint32_t b = channel(value + 2, linear[word & 0xFF], step, bytes);
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}
