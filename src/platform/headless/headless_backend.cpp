// The headless backend: windows, devices and input that live only in memory.
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/input_state.h"

// Plain statics without destructors: usable at any point of the program's exit.
static int pitchBytes = 0;
static bool focusOnShow = true;
static int waits = 0;

void headlessReset()
{
    inputStateReset();
    pitchBytes = 0;
    focusOnShow = true;
    waits = 0;
    clearMessageQueue();
}

void headlessSetPitch(int bytes) { pitchBytes = bytes; }

void headlessSetFocusOnShow(bool focused) { focusOnShow = focused; }

void headlessSetKey(int code, bool down) { inputStateSetKey(code, down); }

void headlessMoveMouse(int dx, int dy, int wheel) { inputStateMoveMouse(dx, dy, wheel); }

void headlessSetButton(int button, bool down) { inputStateSetButton(button, down); }

void headlessSetCursor(int x, int y) { inputStateSetCursor(x, y); }

void headlessSetFocus(Window* window, bool focused)
{
    if (!sysWindowExists(window) || window->focused == focused) return;
    window->focused = focused;
    sysPostMessage(window, messageActivateApp, focused ? 1 : 0, 0);
}

const std::uint32_t* headlessPresentedFrame(const VideoDevice* device)
{
    if (device == nullptr || device->presentCount == 0) return nullptr;
    const BackBuffer& buffer = device->backBuffer;
    if (buffer.pitch == buffer.width * 4) return buffer.words;
    return static_cast<const std::uint32_t*>(device->native);
}

int headlessWaitCount() { return waits; }

static bool openWindow(Window*, const char*) { return true; }

// A window of the program in front gets the focus as it is shown, and the activation is sent
// at once, so the program is active from the first pass of its loop.
static void showWindow(Window* window)
{
    if (!focusOnShow) return;
    window->focused = true;
    window->procedure(window, messageActivateApp, 1, 0);
}

static void focusWindow(Window*) {}
static void closeWindow(Window*) {}
static bool pollEvent(Message*) { return false; }
// Nothing outside the program can post a message here, so waiting would never end.
static void waitEvent() { ++waits; }
static void repaint(Window*) {}
static bool errorBox(const char*, const char*) { return false; }


static bool openDevice(VideoDevice* device)
{
    BackBuffer& buffer = device->backBuffer;
    if (pitchBytes > buffer.pitch) buffer.pitch = (pitchBytes + 3) / 4 * 4;
    if (buffer.pitch == buffer.width * 4) return true;  // presented in place
    std::size_t words = static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height);
    device->native = new (std::nothrow) std::uint32_t[words]();
    return device->native != nullptr;
}

// A window would show the picture with its rows packed. A packed back buffer already is that
// picture, and it stays until the loop clears it for the next frame; a padded one is copied.
static void present(VideoDevice* device)
{
    const BackBuffer& buffer = device->backBuffer;
    if (buffer.pitch == buffer.width * 4) return;
    auto* frame = static_cast<std::uint32_t*>(device->native);
    for (int y = 0; y < buffer.height; ++y) {
        std::memcpy(frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.width),
                    buffer.words + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.pitch / 4),
                    static_cast<std::size_t>(buffer.width) * 4);
    }
}

static void closeDevice(VideoDevice* device) { delete[] static_cast<std::uint32_t*>(device->native); }


const PlatformBackend headlessBackend = {
    .openWindow = openWindow,
    .showWindow = showWindow,
    .focusWindow = focusWindow,
    .closeWindow = closeWindow,
    .pollEvent = pollEvent,
    .waitEvent = waitEvent,
    .repaint = repaint,
    .errorBox = errorBox,
    .cursorPosition = inputStateCursor,
    .screenSize = nullptr,
    .openDevice = openDevice,
    .present = present,
    .closeDevice = closeDevice,
    .readKeys = inputStateReadKeys,
    .runLoop = runLoopHere,
};
