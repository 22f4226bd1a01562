// The template of a home's backend: every entry of the table, each with what it owes and when
// the shared services call it. As it stands it is a home whose window nobody sees: it keeps the
// contract (the window is activated when shown, waiting ends on an interrupt), draws in memory
// and reads the shared input state. Copy the folder, rename it and fill the entries in.
#include "platform/backend.h"
#include "platform/input_state.h"

// sysCreateWindow, once: make the native window for window (its size is in window->width and
// window->height), hidden; store what you need in window->native. False: no window.
static bool openWindow(Window*, const char*) { return true; }

// sysShowWindow, once, after the device is made: show the window. It owes the activation: the
// window's procedure must get messageActivateApp with 1 once it has the focus (sent now or
// posted with sysPostMessage, or polled later as an event); without it the loop never draws.
static void showWindow(Window* window)
{
    window->focused = true;
    sysPostMessage(window, messageActivateApp, 1, 0);
}

// sysSetFocus, when the loop starts: ask the system for the input focus for window.
static void focusWindow(Window*) {}

// sysDestroyWindow, after the procedure has had messageDestroy: destroy the native window.
static void closeWindow(Window*) {}

// sysPeekMessage, before it looks in the program's queue: take one event of the system's queue
// as a message; false at once when there is none (never block here).
static bool pollEvent(Message*) { return false; }

// sysWaitMessage, when the loop has nothing to do: block without using the processor until an
// event comes, and return at once when interruptPending() (a SIGINT must end the wait). This
// home has no events, so it never waits.
static void waitEvent() {}

// After an expose or a restore: show the last presented picture again.
static void repaint(Window*) {}

// sysErrorBox: show a box with the caption and the text, and return once it is closed; false
// when no box could be shown (the text then goes to standard error).
static bool errorBox(const char*, const char*) { return false; }

// sysCursorPosition: the cursor's place on the screen; the shared input state keeps it where
// the home's events set it.
static bool cursorPosition(std::int32_t* x, std::int32_t* y) { return inputStateCursor(x, y); }

// vidCreateDevice: make the device's back buffer presentable. The buffer's words are ours
// already (width x height, pitch in bytes); the home may widen the pitch or lend words of its
// own (device->backBuffer.words; set device->ownsWords false). False: no device.
static bool openDevice(VideoDevice*) { return true; }

// vidPresent, once a frame: show the back buffer in the window (scaled to the window's size).
static void present(VideoDevice*) {}

// vidReleaseDevice: free what openDevice made.
static void closeDevice(VideoDevice*) {}

// inReadKeys, once a frame: the keys down, in our numbering (platform/keys.h), 0x80 each; the
// shared input state holds those that the home's events set, and a home may add keys that it
// polls (a game pad's buttons).
static void readKeys(std::uint8_t keys[256]) { inputStateReadKeys(keys); }

// Options this home cannot honour, each with the reason the usage error gives.
static const RefusedOption refusedOptions[] = {
    {.option = "--fullscreen", .reason = "this home's window is never seen"},
};

const PlatformBackend templateBackend = {
    .openWindow = openWindow,
    .showWindow = showWindow,
    .focusWindow = focusWindow,
    .closeWindow = closeWindow,
    .pollEvent = pollEvent,
    .waitEvent = waitEvent,
    .repaint = repaint,
    .errorBox = errorBox,
    .cursorPosition = cursorPosition,
    .screenSize = nullptr,  // sysScreenSize: the screen's size, where there is one to ask
    .openVideo = nullptr,   // before the first device, after the last: nothing to open here
    .closeVideo = nullptr,
    .openDevice = openDevice,
    .present = present,
    .closeDevice = closeDevice,
    .openInput = nullptr,   // before the first input device, after the last: nothing here
    .closeInput = nullptr,
    .readKeys = readKeys,
    // sysRunLoop: call pass until it returns false, then finish, and return its status;
    // runLoopHere does that on this thread (a browser's home hands pass to its animation frames).
    .runLoop = runLoopHere,
    .refusedOptions = refusedOptions,
    .pausesItself = false,  // true where the home pauses the program by its own means (a page's button)
    // platformFramesPerSecond: the frames a second of a home that paces the frames itself (a
    // page's animation frames), which the reduced view smooths by; null where the program paces.
    .framesPerSecond = nullptr,
};
