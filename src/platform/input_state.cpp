// One input state for every home: the keys and the mouse as the backend's events leave them.
#include "platform/input_state.h"

#include <cstring>

// Plain statics without destructors: usable at any point of the program's exit.
static std::uint8_t keys[256];  // per key, a bit for each source that holds it
static bool keysPressed[256];    // went down since the last read of the keys
static MouseState mouse;  // motion and wheel since the last read; the buttons as they are
static bool buttonsPressed[4];   // went down since the last read of the mouse
static std::int32_t cursorX = 0;
static std::int32_t cursorY = 0;

void inputStateReset()
{
    inputStateReleaseHeld();
    mouse = MouseState{};
    cursorX = 0;
    cursorY = 0;
}

void inputStateSetKey(int code, bool down) { inputStateHoldKey(code, 1, down); }

bool inputStateHoldKey(int code, std::uint8_t source, bool down)
{
    if (code <= 0 || code > 255) return false;
    const bool before = keys[code] != 0;
    keys[code] = static_cast<std::uint8_t>(down ? keys[code] | source : keys[code] & ~source);
    if (down) keysPressed[code] = true;
    return before != (keys[code] != 0);
}

// Presses not yet read go too: they were meant for a window that has lost the focus.
void inputStateReleaseHeld()
{
    std::memset(keys, 0, sizeof keys);
    std::memset(keysPressed, 0, sizeof keysPressed);
    std::memset(mouse.buttons, 0, sizeof mouse.buttons);
    std::memset(buttonsPressed, 0, sizeof buttonsPressed);
}

void inputStateMoveMouse(int dx, int dy, int wheel)
{
    mouse.x += dx;
    mouse.y += dy;
    mouse.wheel += wheel;
}

void inputStateSetButton(int button, bool down)
{
    if (button < 0 || button >= 4) return;
    mouse.buttons[button] = down ? 0x80 : 0;
    if (down) buttonsPressed[button] = true;
}

void inputStateSetCursor(int x, int y)
{
    cursorX = x;
    cursorY = y;
}

void inputStateReadKeys(std::uint8_t state[256])
{
    for (int code = 0; code < 256; ++code) state[code] = keys[code] != 0 || keysPressed[code] ? 0x80 : 0;
    std::memset(keysPressed, 0, sizeof keysPressed);
}

void inputStateReadMouse(MouseState* state)
{
    *state = mouse;
    for (int button = 0; button < 4; ++button) {
        if (buttonsPressed[button]) state->buttons[button] = 0x80;
        buttonsPressed[button] = false;
    }
    mouse.x = 0;
    mouse.y = 0;
    mouse.wheel = 0;
}

bool inputStateCursor(std::int32_t* x, std::int32_t* y)
{
    *x = cursorX;
    *y = cursorY;
    return true;
}
