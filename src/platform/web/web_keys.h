// Key numbers of the page's KeyboardEvent.code names, declared without Emscripten so that
// anything may read the table.
#pragma once

#include <cstdint>

struct PageKey {
    const char* eventCode;  // a KeyboardEvent.code: the physical key, whatever the layout
    std::uint8_t code;      // its key number (platform/keys.h)
};

// Every key of the standard keyboard, in key-number order.
extern const PageKey pageKeys[];
extern const int pageKeyCount;

// The key number of a KeyboardEvent.code; 0 for one that is not in the table.
int keyOfEventCode(const char* eventCode);
