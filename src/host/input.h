// Keyboard and mouse input, read once before every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keys.h"  // the key numbers the demo and the host test

struct Window;
struct InputDriver;  // the platform's input backend (the stand-in for DirectInput)
struct InputDevice;  // one device of it: the keyboard or the mouse

// A key held by script during frames firstFrame to lastFrame, counted from 1 (--hold).
struct KeyHold {
    int code = 0;
    std::int64_t firstFrame = 0;
    std::int64_t lastFrame = 0;
};

struct Keyboard {
    InputDevice* device = nullptr;
    std::uint8_t keyState[256] = {};  // bit 0x80 set while the key is down
    std::uint8_t deviceKeys[256] = {};  // the device's last good read
    std::vector<KeyHold> holds;         // scripted keys, added to the device's
    bool acquireFailing = false;        // the failed acquire was reported; again only after a good one

    void init(InputDriver* directInput, Window* window);
    // Refreshes keyState from the device and the scripted keys of frame (the engine's number
    // of the frame being prepared, from 1); a failed read keeps the device's previous state.
    void read(std::int64_t frame);
};

struct CursorPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Mouse {
    InputDevice* device = nullptr;
    std::int32_t x = 0;       // relative motion of the last read that had motion
    std::int32_t y = 0;
    std::int32_t wheel = 0;
    std::uint8_t buttons[4] = {};
    CursorPoint cursor;       // screen position at that read
    bool acquireFailing = false;  // the failed acquire was reported; again only after a good one

    void init(Window* window, InputDriver* directInput);
    // Refreshes the state when the mouse moved; without motion nothing is stored.
    void read();
};

struct InputSystem {
    InputDriver* directInput = nullptr;
    Keyboard keyboard;
    Mouse mouse;

    void init(Window* window);
};
