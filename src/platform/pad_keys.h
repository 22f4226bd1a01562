// The game pad's buttons that stand for keys, the same on every home.
#pragma once

#include <cstdint>

// Buttons by place, as a pad's standard layout names them.
enum PadButton : int {
    padSouth,  // the bottom face button
    padEast,   // the right face button
    padUp,     // the d-pad's up
    padDown,   // the d-pad's down
};

struct PadKey {
    PadButton button;
    std::uint8_t code;  // the key it holds (platform/keys.h)
};

// Every button that holds a key: the d-pad's up and down for UP and DOWN, the bottom face
// button for SPACE, the right one for R.
extern const PadKey padKeys[];
extern const int padKeyCount;
