// The keys and the mouse of every home: one state that the backend's events set and that the
// input devices read; and the cursor, for the homes that have no system to ask (headless, browser).
#pragma once

#include <cstdint>

#include "platform/in.h"

// Forgets every key and button, the motion, the wheel and the cursor.
void inputStateReset();
// Presses or releases a key (platform/keys.h numbering) for the keyboard; other numbers are
// ignored.
void inputStateSetKey(int code, bool down);
// Presses or releases a key for one source of keys (a bit: the keyboard 1, others of the
// backend's choosing): the key is held while any source holds it. True when that changed.
bool inputStateHoldKey(int code, std::uint8_t source, bool down);
// Releases every key and mouse button: the window lost the focus, and what is let go elsewhere
// sends it no key-up or button-up.
void inputStateReleaseHeld();
// Adds motion and wheel turns (120 a notch) for the next mouse read.
void inputStateMoveMouse(int dx, int dy, int wheel);
// Presses or releases mouse button 0-3; other numbers are ignored.
void inputStateSetButton(int button, bool down);
// Puts the cursor at a screen position.
void inputStateSetCursor(int x, int y);

// What the backend's table hands the input devices: the 256 key bytes (0x80 while down), the
// mouse (motion and wheel since the last read, which starts them afresh) and the cursor.
// A key or button that went down since the last read reads as down once even if it was let go
// before it (a tap shorter than a frame), so that every press is seen by a frame.
void inputStateReadKeys(std::uint8_t keys[256]);
void inputStateReadMouse(MouseState* state);
bool inputStateCursor(std::int32_t* x, std::int32_t* y);
