// Input services: the keyboard and the mouse, read once before every frame.
#pragma once

#include <cstdint>

struct Window;
struct InputDriver;  // the input service as a whole
struct InputDevice;  // the keyboard or the mouse

enum InputKind : int { inputKeyboard, inputMouse };

// One mouse read: motion and wheel since the last read, and the buttons as they are now.
struct MouseState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wheel = 0;        // 120 a notch
    std::uint8_t buttons[4] = {};  // bit 0x80 while pressed: left, right, middle, fourth
};

// Opens the input service; null when there is none. InputSystem::init calls it.
InputDriver* inCreateDriver();
// Closes it; the frame loop calls it when it ends, after releasing the devices.
void inReleaseDriver(InputDriver* driver);

// Makes the keyboard or the mouse device; null on failure. Keyboard::init and Mouse::init.
InputDevice* inCreateDevice(InputDriver* driver, InputKind kind);
// Ties the device to the window: it then gives data only while that window has the input
// focus. False when there is no window.
bool inSetWindow(InputDevice* device, Window* window);
// Starts delivery; false while the window does not have the input focus.
bool inAcquire(InputDevice* device);
// Stops delivery until the next acquire.
void inUnacquire(InputDevice* device);
// Frees the device; the frame loop calls it when it ends.
void inReleaseDevice(InputDevice* device);

// Fills 256 bytes, one per key number (platform/keys.h), 0x80 while down. False when the
// device is not acquired or has lost the focus since (the device is then unacquired).
bool inReadKeys(InputDevice* device, std::uint8_t keys[256]);
// Reads the mouse, with the same failures as inReadKeys.
bool inReadMouse(InputDevice* device, MouseState* state);
