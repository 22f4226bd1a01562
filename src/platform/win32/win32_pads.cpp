// Game pads on Windows: XInput's state of each slot, its buttons as keys through the pad table.
#include "platform/win32/win32_pads.h"

#include <windows.h>
#include <xinput.h>

#include "platform/pad_keys.h"

static bool loaded = false;
static PadStateCall stateCall = nullptr;
static constexpr int slotCount = 4;       // XInput's slots
static constexpr int recheckReads = 30;   // an empty slot is asked again after this many reads
static int idleReads[slotCount];          // reads left before an empty slot is asked again

PadStateCall loadPadStateCall(const wchar_t* const libraries[], int count)
{
    for (int i = 0; i < count; ++i) {
        HMODULE library = LoadLibraryExW(libraries[i], nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr) library = LoadLibraryW(libraries[i]);  // systems without the flag
        if (library == nullptr) continue;
        FARPROC address = GetProcAddress(library, "XInputGetState");
        if (address != nullptr) return reinterpret_cast<PadStateCall>(reinterpret_cast<void*>(address));
        FreeLibrary(library);
    }
    return nullptr;
}

void usePadStateCall(PadStateCall call)
{
    loaded = true;
    stateCall = call;
    for (int& idle : idleReads) idle = 0;
}

static WORD buttonMask(PadButton button)
{
    switch (button) {
    case padSouth: return XINPUT_GAMEPAD_A;
    case padEast: return XINPUT_GAMEPAD_B;
    case padUp: return XINPUT_GAMEPAD_DPAD_UP;
    case padDown: return XINPUT_GAMEPAD_DPAD_DOWN;
    }
    return 0;
}

// Asking an empty slot costs the system a search for the device: only now and then.
static bool readSlot(int slot, XINPUT_STATE* state)
{
    if (idleReads[slot] > 0) {
        --idleReads[slot];
        return false;
    }
    if (stateCall(static_cast<DWORD>(slot), state) == ERROR_SUCCESS) return true;
    idleReads[slot] = recheckReads;
    return false;
}

void addPadKeys(std::uint8_t keys[256])
{
    if (!loaded) {
        static const wchar_t* const libraries[] = {L"xinput1_4.dll", L"xinput9_1_0.dll"};
        usePadStateCall(loadPadStateCall(libraries, 2));
    }
    if (stateCall == nullptr) return;
    for (int slot = 0; slot < slotCount; ++slot) {
        XINPUT_STATE state{};
        if (!readSlot(slot, &state)) continue;
        for (int i = 0; i < padKeyCount; ++i) {
            if ((state.Gamepad.wButtons & buttonMask(padKeys[i].button)) != 0) keys[padKeys[i].code] = 0x80;
        }
    }
}
