// The browser backend: the page's canvas as the window, its events as messages, the loop on
// the browser's animation frames, presents through ImageData and error boxes as a dialog.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <wasm_simd128.h>

#include <cstring>
#include <new>

#include "platform/backend.h"

// Statics without destructors, as everywhere in the platform layer.
static constexpr const char* canvasTarget = "#canvas";
static Window* canvasWindow = nullptr;  // the window that the canvas stands for
static bool canvasFocused = false;      // the canvas has the keyboard focus
static bool pageVisible = true;
static bool windowActive = false;       // the activation last posted: focused and visible
static std::uint8_t keys[256];
static MouseState mouse;                // motion and wheel since the last read; the buttons
static std::int32_t cursorX = 0;        // the last mouse position in screen pixels
static std::int32_t cursorY = 0;
static bool (*loopPass)() = nullptr;
static int (*loopFinish)() = nullptr;
static bool waitAsked = false;          // a pass asked to wait for an event
static bool loopPaused = false;         // the animation callback is off until the next event
static int presents = 0;
static VideoDevice* shownDevice = nullptr;  // presented since the canvas was last given a picture

// Events that came from the page, waiting to be taken as messages.
static constexpr int eventQueueSize = 256;
static Message events[eventQueueSize];
static int eventsFirst = 0;
static int eventCount = 0;

// The page puts its canvas in Module.canvas, and refits its scale when told the size.
EM_JS(void, webSetCanvasSize, (int width, int height), {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    if (Module['onCanvasSize']) Module['onCanvasSize'](width, height);
});

// The picture as ImageData over module memory; the 2D context is kept on the canvas.
EM_JS(void, webPutImage, (const void* rgba, int width, int height), {
    var canvas = Module['canvas'];
    var context = canvas.vortanContext || (canvas.vortanContext = canvas.getContext('2d', {alpha: false}));
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

EM_JS(int, webCanvasFocused, (), { return document.activeElement === Module['canvas'] ? 1 : 0; });
EM_JS(int, webPageVisible, (), { return document.hidden ? 0 : 1; });
EM_JS(void, webFocusCanvas, (), { Module['canvas'].focus(); });
EM_JS(double, webCanvasScale, (), {
    var canvas = Module['canvas'];
    return canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
});

// The page shows the box (Module.errorBox); without one there is none.
EM_JS(int, webErrorBox, (const char* caption, const char* text), {
    if (!Module['errorBox']) return 0;
    Module['errorBox'](UTF8ToString(caption), UTF8ToString(text));
    return 1;
});

// What the page reads: the frames presented, a paused loop, the loop's callbacks, the end of
// the loop and its status.
EM_JS(void, webNotePresent, (int count), { Module['presentedFrames'] = count; });
EM_JS(void, webNoteWaiting, (int waiting), { Module['waiting'] = waiting !== 0; });
EM_JS(void, webNoteCallback, (), { Module['callbacks'] = (Module['callbacks'] || 0) + 1; });
EM_JS(void, webNoteFinished, (int status), {
    Module['finishStatus'] = status;
    if (Module['onFinish']) Module['onFinish'](status);
});
// Milliseconds of frames to draw back to back in one animation frame; 0: one frame each.
EM_JS(double, webBenchBudget, (), { return Module['benchMilliseconds'] || 0; });

static void resumeLoop()
{
    if (!loopPaused) return;
    loopPaused = false;
    webNoteWaiting(0);
    emscripten_resume_main_loop();
}

// Queues an event for pollEvent; the loop waits no more.
static void postEvent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (canvasWindow == nullptr) return;
    if (eventCount < eventQueueSize) {
        events[(eventsFirst + eventCount) % eventQueueSize] = Message{canvasWindow, message, wParam, lParam};
        ++eventCount;
    }
    resumeLoop();
}

// The program is active while the page is visible and the canvas has the focus, as a window
// is while it has the input focus.
static void updateActivation()
{
    bool active = canvasFocused && pageVisible;
    if (active == windowActive) return;
    windowActive = active;
    if (!active) std::memset(keys, 0, sizeof keys);  // keys let go elsewhere send no key-up here
    postEvent(messageActivateApp, active ? 1 : 0, 0);
}

// Key numbers of KeyboardEvent.code, for the whole standard keyboard.
static const struct {
    const char* code;
    std::uint8_t key;
} keyMap[] = {
    {"Escape", 0x01}, {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05},
    {"Digit5", 0x06}, {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A},
    {"Digit0", 0x0B}, {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14}, {"KeyY", 0x15},
    {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19}, {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B}, {"Enter", 0x1C}, {"ControlLeft", 0x1D}, {"KeyA", 0x1E}, {"KeyS", 0x1F},
    {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22}, {"KeyH", 0x23}, {"KeyJ", 0x24}, {"KeyK", 0x25},
    {"KeyL", 0x26}, {"Semicolon", 0x27}, {"Quote", 0x28}, {"Backquote", 0x29}, {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B}, {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F},
    {"KeyB", 0x30}, {"KeyN", 0x31}, {"KeyM", 0x32}, {"Comma", 0x33}, {"Period", 0x34},
    {"Slash", 0x35}, {"ShiftRight", 0x36}, {"NumpadMultiply", 0x37}, {"AltLeft", 0x38},
    {"Space", 0x39}, {"CapsLock", 0x3A}, {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E},
    {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"NumLock", 0x45}, {"ScrollLock", 0x46}, {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E}, {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"F11", 0x57}, {"F12", 0x58}, {"F13", 0x64},
    {"F14", 0x65}, {"F15", 0x66}, {"NumpadEqual", 0x8D}, {"NumpadEnter", 0x9C},
    {"ControlRight", 0x9D}, {"NumpadComma", 0xB3}, {"NumpadDivide", 0xB5}, {"PrintScreen", 0xB7},
    {"AltRight", 0xB8}, {"Pause", 0xC5}, {"Home", 0xC7}, {"ArrowUp", 0xC8}, {"PageUp", 0xC9},
    {"ArrowLeft", 0xCB}, {"ArrowRight", 0xCD}, {"End", 0xCF}, {"ArrowDown", 0xD0},
    {"PageDown", 0xD1}, {"Insert", 0xD2}, {"Delete", 0xD3}, {"MetaLeft", 0xDB}, {"MetaRight", 0xDC},
    {"ContextMenu", 0xDD},
};

static int keyOfCode(const char* code)
{
    for (const auto& entry : keyMap) {
        if (std::strcmp(entry.code, code) == 0) return entry.key;
    }
    return 0;
}

// Keys whose default action would scroll the page: the demo takes them for itself.
static bool scrollsThePage(int key) { return key == 0x39 || key == 0xC8 || key == 0xD0 || key == 0xCB || key == 0xCD; }

static EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*)
{
    int key = keyOfCode(event->code);
    bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    if (key != 0) keys[key] = down ? 0x80 : 0;
    postEvent(down ? messageKeyDown : messageKeyUp, static_cast<std::uintptr_t>(key), down ? event->repeat : 0);
    return scrollsThePage(key);
}

static EM_BOOL onFocus(int eventType, const EmscriptenFocusEvent*, void*)
{
    canvasFocused = eventType == EMSCRIPTEN_EVENT_FOCUS;
    updateActivation();
    return false;
}

static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    pageVisible = !event->hidden;
    updateActivation();
    return false;
}

// Mouse buttons in the order left, right, middle, fourth; the page numbers them left,
// middle, right, back.
static int buttonIndexOf(unsigned short button)
{
    static const int order[] = {0, 2, 1};
    return button < 3 ? order[button] : 3;
}

static EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void*)
{
    cursorX = static_cast<std::int32_t>(event->screenX);
    cursorY = static_cast<std::int32_t>(event->screenY);
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        mouse.x += static_cast<std::int32_t>(event->movementX);
        mouse.y += static_cast<std::int32_t>(event->movementY);
        double scale = webCanvasScale();
        auto x = static_cast<std::uint32_t>(static_cast<double>(event->targetX) * scale);
        auto y = static_cast<std::uint32_t>(static_cast<double>(event->targetY) * scale);
        postEvent(messageMouseMove, 0, static_cast<std::intptr_t>((x & 0xFFFF) | (y & 0xFFFF) << 16));
        return false;
    }
    bool pressed = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    int button = buttonIndexOf(event->button);
    mouse.buttons[button] = pressed ? 0x80 : 0;
    postEvent(messageMouseButton, static_cast<std::uintptr_t>(button), pressed);
    return false;
}

static EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*)
{
    int steps = event->deltaY < 0 ? 120 : event->deltaY > 0 ? -120 : 0;
    mouse.wheel += steps;
    postEvent(messageMouseWheel, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(steps)), 0);
    return false;
}

static bool openWindow(Window* window, const char*)
{
    webSetCanvasSize(window->width, window->height);
    const char* target = canvasTarget;
    bool listening = emscripten_set_keydown_callback(target, nullptr, true, onKey) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_keyup_callback(target, nullptr, true, onKey) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_focus_callback(target, nullptr, true, onFocus) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_blur_callback(target, nullptr, true, onFocus) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_visibilitychange_callback(nullptr, true, onVisibility) == EMSCRIPTEN_RESULT_SUCCESS;
    emscripten_set_mousemove_callback(target, nullptr, true, onMouse);
    emscripten_set_mousedown_callback(target, nullptr, true, onMouse);
    emscripten_set_mouseup_callback(target, nullptr, true, onMouse);
    emscripten_set_wheel_callback(target, nullptr, true, onWheel);
    if (!listening) {
        emscripten_html5_remove_all_event_listeners();
        sysDebugOutput("The page has no canvas #canvas to draw in.");
        return false;
    }
    canvasWindow = window;
    return true;
}

// The canvas is on the page from the start: it becomes active once it has the focus.
static void showWindow(Window*)
{
    canvasFocused = webCanvasFocused() != 0;
    pageVisible = webPageVisible() != 0;
    updateActivation();
}

static void focusWindow(Window*) { webFocusCanvas(); }

// The canvas keeps the last picture; the page's events end here.
static void closeWindow(Window* window)
{
    if (window != canvasWindow) return;
    emscripten_html5_remove_all_event_listeners();
    canvasWindow = nullptr;
    eventCount = 0;
}

static bool pollEvent(Message* message)
{
    if (eventCount == 0) return false;
    *message = events[eventsFirst];
    eventsFirst = (eventsFirst + 1) % eventQueueSize;
    --eventCount;
    if (message->message == messageActivateApp && message->window != nullptr) message->window->focused = message->wParam != 0;
    return true;
}

// The browser cannot block: the animation callback sees the request and pauses the loop
// until the next event.
static void waitEvent() { waitAsked = true; }

// Gives the canvas the last presented picture. The browser paints after the callback, so
// it shows the same as a put per present would, with one copy however many frames there were.
static void showPresented()
{
    if (shownDevice == nullptr) return;
    webPutImage(shownDevice->native, shownDevice->backBuffer.width, shownDevice->backBuffer.height);
    shownDevice = nullptr;
    webNotePresent(presents);
}

static void endLoop()
{
    emscripten_cancel_main_loop();
    showPresented();
    webNoteFinished(loopFinish());
}

// Passes until a frame was presented (frames back to back for the bench budget's
// milliseconds), the loop ended, or a pass asked to wait, which pauses the loop.
static void runPasses()
{
    const double budget = webBenchBudget();
    const double start = emscripten_get_now();
    const int presentsBefore = presents;
    waitAsked = false;
    while (!waitAsked) {
        if (!loopPass()) {
            endLoop();
            return;
        }
        if (presents != presentsBefore && emscripten_get_now() - start >= budget) return;
    }
    if (eventCount == 0) {
        loopPaused = true;
        webNoteWaiting(1);
        emscripten_pause_main_loop();
    }
}

// The page's own way to close the window, as a person closes one on the desktop (its Stop
// button when it records): Module._vortanClose().
extern "C" EMSCRIPTEN_KEEPALIVE void vortanClose()
{
    if (canvasWindow != nullptr) postEvent(messageClose, 0, 0);
}

static void animationFrame()
{
    webNoteCallback();
    runPasses();
    showPresented();
}

// Hands the passes to the browser's animation frames and returns to it: main ends here
// without running the program's exit, so everything stays for the callbacks. A bench does
// not wait for the display: its callbacks follow each other at once.
static int runLoop(bool (*pass)(), int (*finish)())
{
    loopPass = pass;
    loopFinish = finish;
    emscripten_set_main_loop(animationFrame, 0, false);
    if (webBenchBudget() > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    emscripten_exit_with_live_runtime();
}

// The canvas keeps its picture by itself.
static void repaint(Window*) {}

static bool errorBox(const char* caption, const char* text) { return webErrorBox(caption, text) != 0; }

static bool cursorPosition(std::int32_t* x, std::int32_t* y)
{
    *x = cursorX;
    *y = cursorY;
    return true;
}

static bool openVideo() { return true; }
static void closeVideo() {}

// The device keeps the picture in the canvas's byte order: red, green, blue, alpha.
static bool openDevice(VideoDevice* device)
{
    const BackBuffer& buffer = device->backBuffer;
    std::size_t words = static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height);
    device->native = new (std::nothrow) std::uint32_t[words]();
    return device->native != nullptr;
}

// 0xAARRGGBB words are blue, green, red, alpha in memory; the canvas wants red first, and
// opaque pixels, as a window shows them.
static void copyRowForCanvas(const std::uint32_t* row, std::size_t width, std::uint32_t* out)
{
    const v128_t order = wasm_i8x16_make(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        wasm_v128_store(out + x, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(row + x), order), opaque));
    }
    for (; x < width; ++x) out[x] = 0xFF000000u | (row[x] & 0x0000FF00u) | (row[x] >> 16 & 0xFFu) | (row[x] & 0xFFu) << 16;
}

static void present(VideoDevice* device)
{
    const BackBuffer& buffer = device->backBuffer;
    auto* rgba = static_cast<std::uint32_t*>(device->native);
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    for (int y = 0; y < buffer.height; ++y) {
        copyRowForCanvas(buffer.words + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.pitch / 4),
                         width, rgba + static_cast<std::size_t>(y) * width);
    }
    ++presents;
    shownDevice = device;
}

static void closeDevice(VideoDevice* device)
{
    if (shownDevice == device) showPresented();
    delete[] static_cast<std::uint32_t*>(device->native);
}

static bool openInput() { return true; }
static void closeInput() {}
static void readKeys(std::uint8_t state[256]) { std::memcpy(state, keys, sizeof keys); }

static void readMouse(MouseState* state)
{
    *state = mouse;
    mouse.x = 0;
    mouse.y = 0;
    mouse.wheel = 0;
}

const PlatformBackend webBackend = {
    .openWindow = openWindow,
    .showWindow = showWindow,
    .focusWindow = focusWindow,
    .closeWindow = closeWindow,
    .pollEvent = pollEvent,
    .waitEvent = waitEvent,
    .repaint = repaint,
    .errorBox = errorBox,
    .cursorPosition = cursorPosition,
    .openVideo = openVideo,
    .closeVideo = closeVideo,
    .openDevice = openDevice,
    .present = present,
    .closeDevice = closeDevice,
    .openInput = openInput,
    .closeInput = closeInput,
    .readKeys = readKeys,
    .readMouse = readMouse,
    .runLoop = runLoop,
};

// This build's window backend.
const PlatformBackend* windowBackend() { return &webBackend; }
