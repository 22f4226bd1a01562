// Input devices: acquisition follows the window's input focus; the backend gives the data.
#include "platform/in.h"

#include "platform/backend.h"
#include "platform/input_state.h"

InputDriver* inCreateDriver()
{
    if (backend().openInput != nullptr && !backend().openInput()) return nullptr;
    return new InputDriver;
}

void inReleaseDriver(InputDriver* driver)
{
    if (driver == nullptr) return;
    delete driver;
    if (backend().closeInput != nullptr) backend().closeInput();
}

InputDevice* inCreateDevice(InputDriver* driver, InputKind kind)
{
    if (driver == nullptr || (kind != inputKeyboard && kind != inputMouse)) return nullptr;
    InputDevice* device = new InputDevice;
    device->kind = kind;
    return device;
}

bool inSetWindow(InputDevice* device, Window* window)
{
    if (device == nullptr || !sysWindowExists(window)) return false;
    device->window = window;
    device->acquired = false;
    return true;
}

// A device tied to a window delivers only while that window has the focus; one that is not
// tied to any window delivers always.
static bool inForeground(const InputDevice* device)
{
    return device->window == nullptr || (sysWindowExists(device->window) && device->window->focused);
}

bool inAcquire(InputDevice* device)
{
    if (device == nullptr || !inForeground(device)) return false;
    if (!device->acquired && device->kind == inputMouse) {
        MouseState stale;
        inputStateReadMouse(&stale);  // motion from before the acquire is not delivered
    }
    device->acquired = true;
    return true;
}

void inUnacquire(InputDevice* device)
{
    if (device != nullptr) device->acquired = false;
}

void inReleaseDevice(InputDevice* device)
{
    delete device;
}

// Whether the device may deliver now; losing the focus unacquires it.
static bool delivering(InputDevice* device, InputKind kind)
{
    if (device == nullptr || device->kind != kind || !device->acquired) return false;
    if (!inForeground(device)) {
        device->acquired = false;
        return false;
    }
    return true;
}

bool inReadKeys(InputDevice* device, std::uint8_t keys[256])
{
    if (!delivering(device, inputKeyboard)) return false;
    backend().readKeys(keys);
    return true;
}

bool inReadMouse(InputDevice* device, MouseState* state)
{
    if (!delivering(device, inputMouse)) return false;
    *state = MouseState{};
    inputStateReadMouse(state);
    return true;
}
