// Keyboard and mouse: set up once, read before every frame; failed reads keep the last state.
#include "host/input.h"

#include <cstring>

#include "host/error.h"
#include "platform/in.h"
#include "platform/sys.h"

void InputSystem::init(Window* window)
{
    directInput = inCreateDriver();
    if (directInput == nullptr) {
        showError("Error DirectInput could not be initialized\n");
        return;
    }
    keyboard.init(directInput, window);
    mouse.init(window, directInput);
}

void Keyboard::init(InputDriver* directInput, Window* window)
{
    device = inCreateDevice(directInput, inputKeyboard);
    if (device == nullptr) {
        showError("Error couldnt create the keyboard device.");
        return;
    }
    // The device always reports 256 key bytes, so there is no data format to choose.
    if (!inSetWindow(device, window)) showError("Failed to set cooperative level!\n");
}

// An acquire's failure is reported once for each spell of failures (a minimised or covered
// window fails every frame), not once a frame.
static bool acquired(InputDevice* device, bool* failing, const char* report)
{
    if (inAcquire(device)) {
        *failing = false;
        return true;
    }
    if (!*failing) sysDebugOutput(report);
    *failing = true;
    return false;
}

// Reads the device into deviceKeys; a failure keeps them as they were.
static void readDevice(InputDevice* device, std::uint8_t deviceKeys[256], bool* acquireFailing)
{
    std::uint8_t keys[256] = {};
    if (!inReadKeys(device, keys)) {
        if (!acquired(device, acquireFailing, "Failed to aquire keyboard.\n")) return;
        if (!inReadKeys(device, keys)) {
            sysDebugOutput("Failed to get Device State.\n");
            return;
        }
    }
    std::memcpy(deviceKeys, keys, sizeof keys);
}

void Keyboard::read(std::int64_t frame)
{
    if (device != nullptr) readDevice(device, deviceKeys, &acquireFailing);
    std::memcpy(keyState, deviceKeys, sizeof keyState);
    for (const KeyHold& hold : holds) {
        if (hold.code > 0 && hold.code < 256 && frame >= hold.firstFrame && frame <= hold.lastFrame) {
            keyState[hold.code] |= 0x80;
        }
    }
}

void Mouse::init(Window* window, InputDriver* directInput)
{
    device = inCreateDevice(directInput, inputMouse);
    if (device == nullptr) {
        showError("Error couldnt create mouse device!\n");
        return;
    }
    if (!inSetWindow(device, window)) {
        showError("Couldnt set the coorperative level!\n");
        inReleaseDevice(device);
        device = nullptr;
    }
    x = 0;
    y = 0;
    wheel = 0;
    buttons[0] = buttons[1] = buttons[2] = 0;
}

void Mouse::read()
{
    if (device == nullptr) return;
    MouseState state;
    if (!inReadMouse(device, &state)) {
        if (!acquired(device, &acquireFailing, "Error Aquire of Mouse Failed.\n")) return;
        if (!inReadMouse(device, &state)) return;
    }
    if (state.x == 0 && state.y == 0) return;  // wheel and buttons count only with motion
    x = state.x;
    y = state.y;
    wheel = state.wheel;
    std::memcpy(buttons, state.buttons, sizeof buttons);
    sysCursorPosition(&cursor.x, &cursor.y);
}
