// The headless backend's own controls: scripted input and the frames it was given to present.
#pragma once

#include <cstdint>

struct Window;
struct VideoDevice;

// Forgets the keys, the mouse, the pitch setting and the counters; tests call it first.
void headlessReset();
// Row pitch in bytes of the back buffers made from now on; 0 means 4 × width.
void headlessSetPitch(int bytes);

// Whether a window gets the input focus as it is shown (true after headlessReset).
void headlessSetFocusOnShow(bool focused);

// Presses or releases a key (platform/keys.h numbering) for the keyboard device.
void headlessSetKey(int code, bool down);
// Moves the mouse by (dx, dy) and turns the wheel (120 a notch). Scripted input posts no
// messages: tests post those they want with sysPostMessage.
void headlessMoveMouse(int dx, int dy, int wheel);
// Presses or releases mouse button 0-3.
void headlessSetButton(int button, bool down);
// Puts the cursor at a screen position.
void headlessSetCursor(int x, int y);
// Gives the window the input focus or takes it away, as another application would; the
// window gets messageActivateApp through the queue.
void headlessSetFocus(Window* window, bool focused);

// The last frame the device presented, width × height words with a pitch of 4 × width;
// null before its first present. It stays until the back buffer is next cleared or drawn.
const std::uint32_t* headlessPresentedFrame(const VideoDevice* device);
// How often sysWaitMessage was called. With nothing else to post messages it returns at once.
int headlessWaitCount();
