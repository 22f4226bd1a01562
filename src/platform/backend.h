// Inside the platform layer: the objects behind the opaque handles, and what a backend supplies.
#pragma once

#include <cstdint>
#include <span>

#include "platform/backbuffer.h"
#include "platform/in.h"
#include "platform/sys.h"
#include "platform/vid.h"

// Window records are never freed: a handle stays safe to test after its window is destroyed,
// as the devices and the engine keep theirs. A program makes one window.
struct Window {
    Window* next = nullptr;  // every window made, newest first
    WindowProcedure procedure = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;  // client size
    int height = 0;
    bool fullScreen = false;
    bool shown = false;
    bool focused = false;  // has the input focus
    bool destroying = false;  // its procedure is handling messageDestroy
    bool destroyed = false;
    void* native = nullptr;  // the backend's window
};

struct VideoSystem {
    bool open = true;
};

struct VideoDevice {
    Window* window = nullptr;
    BackBuffer backBuffer;     // words owned by the device, or lent by the backend's window
    bool ownsWords = false;    // the words were allocated here and are freed with the device
    std::int64_t presentCount = 0;
    void* native = nullptr;    // the backend's per-device data
};

struct InputDriver {
    bool open = true;
};

struct InputDevice {
    InputKind kind = inputKeyboard;
    Window* window = nullptr;  // null until tied to a window
    bool acquired = false;
};

// A command-line option that a home cannot honour, and why.
struct RefusedOption {
    const char* option;  // as given on the command line: "--fps"
    const char* reason;  // written after the option in the usage error
};

// What each backend does natively. The shared code in sys.cpp, vid.cpp and in.cpp keeps the
// objects, the posted-message queue and the rules; it calls these for the real work.
struct PlatformBackend {
    bool (*openWindow)(Window* window, const char* title);  // make the native window, hidden
    void (*showWindow)(Window* window);
    void (*focusWindow)(Window* window);
    void (*closeWindow)(Window* window);  // destroy the native window
    // Take one event of the system's queue as a message (messageNone when what it meant went
    // into the program's queue with sysPostMessage); false at once when there is none.
    bool (*pollEvent)(Message* message);
    void (*waitEvent)();  // block until a native event is waiting
    void (*repaint)(Window* window);      // show the last presented picture again
    bool (*errorBox)(const char* caption, const char* text);  // false: no box could be shown
    bool (*cursorPosition)(std::int32_t* x, std::int32_t* y);
    bool (*screenSize)(int* width, int* height);  // sysScreenSize; null where there is no screen to ask
    // The home's video and input services, opened before their first device and closed after
    // their last; null where the home has nothing to open or close.
    bool (*openVideo)() = nullptr;
    void (*closeVideo)() = nullptr;
    bool (*openDevice)(VideoDevice* device);  // may widen the pitch, or lend words of its own
    void (*present)(VideoDevice* device);
    void (*closeDevice)(VideoDevice* device);
    bool (*openInput)() = nullptr;
    void (*closeInput)() = nullptr;
    // The shared input state (input_state.h), which the home's events set; readKeys may add
    // keys that it polls (a game pad's buttons). The mouse is read from that state alone.
    void (*readKeys)(std::uint8_t keys[256]);
    int (*runLoop)(bool (*pass)(), int (*finish)());  // sysRunLoop
    std::span<const RefusedOption> refusedOptions = {};  // what this home cannot do; none by default
    bool pausesItself = false;  // the home pauses the program by its own means (platformPausesItself)
    int (*framesPerSecond)() = nullptr;  // the home's own pace (platformFramesPerSecond); null: ours
};

extern const PlatformBackend headlessBackend;
extern const PlatformBackend sdlBackend;  // built with VORTAN_HOME=sdl
extern const PlatformBackend webBackend;  // built with VORTAN_HOME=web
extern const PlatformBackend win32Backend;  // built with VORTAN_HOME=win32
extern const PlatformBackend templateBackend;  // built with VORTAN_HOME=template, and in the contract test

// This build's window backend, defined by its home's backend file (headless/no_window.cpp in a
// build that has none).
const PlatformBackend* windowBackend();

// Why the backend cannot honour an option; null when it can (platformRefusal).
const char* refusalOf(const PlatformBackend& backend, const char* option);

// The loop of a backend whose sysRunLoop owns the thread: pass until false, then finish.
int runLoopHere(bool (*pass)(), int (*finish)());

// The backend that selectPlatform chose.
const PlatformBackend& backend();
// Puts a backend behind the platform services as selectPlatform does, whichever it is (the
// contract test runs every home's table so).
void selectBackend(const PlatformBackend* chosen);

// Empties the message queue, quit request included (headlessReset).
void clearMessageQueue();
// True while the program's queue holds a message or the quit request (a backend whose loop
// pauses itself asks before it does).
bool messagesWaiting();

// True once for each SIGINT, SIGTERM or SIGHUP caught (sysCatchInterrupts): sysPeekMessage takes it as
// a close request. interruptPending only looks, for a backend's wait, which must then return.
bool takeInterrupt();
bool interruptPending();
// Around an error box: a signal while it is open writes the line to standard error, ends the
// box and the process with status 1.
void boxOpening(const char* line);
void boxClosed();
// Ends with SIGKILL every process of a /proc children list, read whole however long it is (an
// error box's processes must not outlive us); only system calls, as a signal handler may make.
void killListedProcesses(const char* listPath);
