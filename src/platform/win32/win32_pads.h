// Game pads on Windows: XInput, loaded when the program starts reading keys.
#pragma once

#include <cstdint>

struct _XINPUT_STATE;

// The shape of XInputGetState: a pad's slot (0-3) and where its state goes; 0 when a pad is
// connected there.
using PadStateCall = unsigned long (__stdcall*)(unsigned long slot, _XINPUT_STATE* state);

// XInputGetState from the first of the libraries that loads (xinput1_4.dll, then
// xinput9_1_0.dll on older systems); null when none does: no pads, and no error.
PadStateCall loadPadStateCall(const wchar_t* const libraries[], int count);
// Adds to keys (0x80 while down) the keys that the connected pads' buttons hold, through the
// one table of pad keys; readKeys calls it each frame. The first call loads XInput.
void addPadKeys(std::uint8_t keys[256]);
// Uses call instead of the system's XInputGetState from now on (tests); null: no pads.
void usePadStateCall(PadStateCall call);
