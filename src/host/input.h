// Keyboard and mouse input, read once before every frame.
#pragma once

#include <cstdint>
#include <vector>

struct Window;
struct InputDriver;  // the platform's input backend (the stand-in for DirectInput)
struct InputDevice;  // one device of it: the keyboard or the mouse

// Key numbers of the key-state array (the DirectInput numbering) that the demo and the host test.
enum KeyCode : int {
    keyEscape = 0x01,
    keyR = 0x13,
    keyP = 0x19,
    keySpace = 0x39,
    keyUp = 0xC8,
    keyDown = 0xD0,
    keyPause = 0xC5,
};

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
    std::int64_t reads = 0;             // reads so far: the number of the frame being prepared

    void init(InputDriver* directInput, Window* window);
    // Refreshes keyState from the device and the scripted keys of this frame; a failed read
    // keeps the device's previous state.
    void read();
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
