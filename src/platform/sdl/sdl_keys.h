// Key numbers of SDL's scan codes, declared without SDL so that anything may read the table.
#pragma once

#include <cstdint>

struct ScancodeKey {
    int scancode;       // an SDL_Scancode
    std::uint8_t code;  // its key number (platform/keys.h)
};

// Every key of the standard keyboard, in key-number order.
extern const ScancodeKey scancodeKeys[];
extern const int scancodeKeyCount;
