// A view with fewer flashes: each shown frame moves part of the way from the last towards the drawn one.
#pragma once

#include <cstdint>
#include <vector>

// The share of the way the view moves each shown frame: the gentlest that passes the flash
// rules at 60 frames a second for the demo (plain, melting, enlarged twice and full screen).
inline constexpr float flashViewRate = 0.08f;

// shown += rate x (drawn - shown) per channel in linear light, from the first frame as drawn.
struct FlashView {
    explicit FlashView(float rate = flashViewRate);

    // Replaces the drawn frame (0xAARRGGBB words, pitch in bytes) by the view of it, the next
    // shown frame; the alpha bytes become 0xFF. A frame of another size starts the view afresh.
    void show(std::uint32_t* words, int width, int height, int pitch);

    float rate;

private:
    std::vector<float> shown;  // linear red, green, blue of each pixel, rows packed
    int width = 0;
    int height = 0;
};
