// The browser backend: the page's canvas as the window, its events as messages, the loop on
// the browser's animation frames at the demo's own pace, presents through ImageData, error
// boxes as a dialog, and keys held by the keyboard, the page's touch buttons and game pads.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/input_state.h"
#include "platform/keys.h"
#include "platform/pad_keys.h"
#include "platform/web/web_keys.h"

// Statics without destructors, as everywhere in the platform layer.
static constexpr const char* canvasTarget = "#canvas";
static Window* canvasWindow = nullptr;  // the window that the canvas stands for
static bool playerFocused = false;      // the focus is on the picture or one of the page's controls
static bool focusCheckWaiting = false;  // a check of playerFocused is due once the focus has moved
static bool pageVisible = true;
static bool windowActive = false;       // the activation last posted: focused and visible
static int padsConnected = 0;           // game pads the page has announced
// The sources of keys, one bit each in the shared input state, so that letting go of one keeps
// the key held while another still holds it.
enum KeySource : std::uint8_t { fromKeyboard = 1, fromTouch = 2, fromPad = 4 };
static bool (*loopPass)() = nullptr;
static int (*loopFinish)() = nullptr;
static bool waitAsked = false;          // a pass asked to wait for an event
static bool loopPaused = false;         // the animation callback is off until the next event
static bool pausedByPage = false;       // the page's own pause (its key and button): no callback until it ends
static int presents = 0;
static VideoDevice* shownDevice = nullptr;  // presented since the canvas was last given a picture
// The pace: frame k after the grid's start is due at gridStart + k / rate seconds.
static bool gridStarted = false;
static double gridStart = 0;            // milliseconds of the page's clock
static double gridFrames = 0;           // frames drawn on the grid so far
static constexpr double catchUpLimit = 250;  // milliseconds behind after which the grid starts afresh
// Milliseconds of frames one animation callback may draw at the pace: frames due beyond them
// are dropped, so that no task of the page runs long whatever the pace asks.
static constexpr double callbackWorkLimit = 8;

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
    if (Module['onPicture']) Module['onPicture'](bytes, width, height);
});

// The page has the focus on the picture or a control beside it (#player), not on a dialog,
// on nothing or in another window.
EM_JS(int, webPlayerFocused, (), {
    var element = document.activeElement;
    var player = document.getElementById('player');
    return document.hasFocus() && element && player && player.contains(element) && !element.closest('dialog') ? 1 : 0;
});
EM_JS(int, webPageVisible, (), { return document.hidden ? 0 : 1; });
// Pads the browser already announced before the program listened.
EM_JS(int, webPadsPresent, (), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var count = 0;
    for (var i = 0; i < pads.length; ++i) count += pads[i] && pads[i].connected ? 1 : 0;
    return count;
});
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
// The latest time into an animation callback, in milliseconds, at which a frame after its first
// began: the work limit bounds it.
EM_JS(void, webNoteLateFrame, (double milliseconds), {
    Module['latestFrameStart'] = Math.max(Module['latestFrameStart'] || 0, milliseconds);
});
EM_JS(void, webNoteLoopStart, (), { Module['running'] = true; });
EM_JS(void, webNoteFinished, (int status), {
    Module['finishStatus'] = status;
    if (Module['onFinish']) Module['onFinish'](status);
});
// Milliseconds of frames to draw back to back in one animation frame; 0: frames at the pace.
EM_JS(double, webBenchBudget, (), { return Module['benchMilliseconds'] || 0; });
// Frames a second of the page's pace (60 unless the page says otherwise).
EM_JS(double, webFramesPerSecond, (), { return Module['framesPerSecond'] || 60; });
// Whether the demo runs or waits for the focus or for the page to be shown.
EM_JS(void, webNoteActive, (int active), {
    Module['active'] = active !== 0;
    if (Module['onActive']) Module['onActive'](active !== 0);
});

static void resumeLoop()
{
    if (!loopPaused || pausedByPage) return;
    loopPaused = false;
    gridStarted = false;  // a pause is no backlog of frames
    webNoteWaiting(0);
    emscripten_resume_main_loop();
}

// Queues an event as the canvas window's message; the loop waits no more.
static void postEvent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (canvasWindow == nullptr) return;
    sysPostMessage(canvasWindow, message, wParam, lParam);
    resumeLoop();
}

// The program is active while the page is visible and the focus is on the picture or one of
// its controls (a control is no reason to pause), as a window is while it has the input focus,
// or while a game pad is connected, which needs no click.
static void updateActivation()
{
    bool active = pageVisible && (playerFocused || padsConnected > 0);
    if (active == windowActive) return;
    windowActive = active;
    if (!active) inputStateReleaseHeld();  // keys let go elsewhere send no key-up here
    if (canvasWindow != nullptr) canvasWindow->focused = active;
    webNoteActive(active);
    postEvent(messageActivateApp, active ? 1 : 0, 0);
}

// Every source of keys comes here: the key is held while any source holds it. True when
// that changed whether the key is held.
static bool setKey(int key, KeySource source, bool down) { return inputStateHoldKey(key, source, down); }

// A key that a touch button or a pad pressed or let go: a key message as the keyboard's.
static void setHeldKey(int key, KeySource source, bool down)
{
    if (setKey(key, source, down)) postEvent(down ? messageKeyDown : messageKeyUp, static_cast<std::uintptr_t>(key), 0);
}

// Keys whose default action would scroll the page: the demo takes them for itself.
static bool scrollsThePage(int key) { return key == keySpace || key == keyUp || key == keyDown || key == keyLeft || key == keyRight; }

static EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*)
{
    int key = keyOfEventCode(event->code);
    bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    setKey(key, fromKeyboard, down);
    postEvent(down ? messageKeyDown : messageKeyUp, static_cast<std::uintptr_t>(key), down ? event->repeat : 0);
    return scrollsThePage(key);
}

// Keys come to the program only while the canvas has the focus: those held when it goes send
// their key-up elsewhere, so they are let go.
static EM_BOOL onCanvasBlur(int, const EmscriptenFocusEvent*, void*)
{
    inputStateReleaseHeld();
    return false;
}

static void checkPlayerFocus(void*)
{
    focusCheckWaiting = false;
    playerFocused = webPlayerFocused() != 0;
    updateActivation();
}

// The focus moved somewhere on the page or left it: where it went is known once the move is
// over (between its focusout and focusin the page has none), so that moving from the picture
// to a control is no pause.
static EM_BOOL onPageFocus(int, const EmscriptenFocusEvent*, void*)
{
    if (!focusCheckWaiting) {
        focusCheckWaiting = true;
        emscripten_async_call(checkPlayerFocus, nullptr, 0);
    }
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
    inputStateSetCursor(static_cast<std::int32_t>(event->screenX), static_cast<std::int32_t>(event->screenY));
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        inputStateMoveMouse(static_cast<std::int32_t>(event->movementX), static_cast<std::int32_t>(event->movementY), 0);
        double scale = webCanvasScale();
        auto x = static_cast<std::uint32_t>(static_cast<double>(event->targetX) * scale);
        auto y = static_cast<std::uint32_t>(static_cast<double>(event->targetY) * scale);
        postEvent(messageMouseMove, 0, static_cast<std::intptr_t>((x & 0xFFFF) | (y & 0xFFFF) << 16));
        return false;
    }
    bool pressed = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    int button = buttonIndexOf(event->button);
    inputStateSetButton(button, pressed);
    postEvent(messageMouseButton, static_cast<std::uintptr_t>(button), pressed);
    return false;
}

// The page's touch buttons, named by their keys (UP, DOWN, SPACE, R).
extern "C" EMSCRIPTEN_KEEPALIVE void webTouchKey(const char* name, int down)
{
    setHeldKey(keyCodeOfName(name), fromTouch, down != 0);
}

static EM_BOOL onPadConnection(int eventType, const EmscriptenGamepadEvent*, void*)
{
    padsConnected = eventType == EMSCRIPTEN_EVENT_GAMEPADCONNECTED ? padsConnected + 1 : std::max(padsConnected - 1, 0);
    updateActivation();
    return false;
}

// The button of a pad with the standard mapping at each place.
static int standardIndexOf(PadButton button)
{
    switch (button) {
    case padSouth: return 0;
    case padEast: return 1;
    case padUp: return 12;
    case padDown: return 13;
    }
    return -1;
}

// Reads the pads once before the frames of an animation callback: each mapped button held on
// any pad with the standard mapping holds its key.
static void readPads()
{
    bool held[16] = {};
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        for (int pad = 0; pad < emscripten_get_num_gamepads(); ++pad) {
            EmscriptenGamepadEvent state;
            if (emscripten_get_gamepad_status(pad, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected ||
                std::strcmp(state.mapping, "standard") != 0) {
                continue;
            }
            for (int i = 0; i < padKeyCount && i < 16; ++i) {
                int index = standardIndexOf(padKeys[i].button);
                if (index >= 0 && index < state.numButtons && state.digitalButton[index]) held[i] = true;
            }
        }
    }
    for (int i = 0; i < padKeyCount && i < 16; ++i) setHeldKey(padKeys[i].code, fromPad, held[i]);
}

static EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*)
{
    int steps = event->deltaY < 0 ? 120 : event->deltaY > 0 ? -120 : 0;
    inputStateMoveMouse(0, 0, steps);
    postEvent(messageMouseWheel, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(steps)), 0);
    return false;
}

static bool openWindow(Window* window, const char*)
{
    webSetCanvasSize(window->width, window->height);
    const char* target = canvasTarget;
    bool listening = emscripten_set_keydown_callback(target, nullptr, true, onKey) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_keyup_callback(target, nullptr, true, onKey) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_blur_callback(target, nullptr, true, onCanvasBlur) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_focusin_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, onPageFocus) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_focusout_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, onPageFocus) == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_set_visibilitychange_callback(nullptr, true, onVisibility) == EMSCRIPTEN_RESULT_SUCCESS;
    emscripten_set_mousemove_callback(target, nullptr, true, onMouse);
    emscripten_set_mousedown_callback(target, nullptr, true, onMouse);
    emscripten_set_mouseup_callback(target, nullptr, true, onMouse);
    emscripten_set_wheel_callback(target, nullptr, true, onWheel);
    emscripten_set_gamepadconnected_callback(nullptr, true, onPadConnection);
    emscripten_set_gamepaddisconnected_callback(nullptr, true, onPadConnection);
    if (!listening) {
        emscripten_html5_remove_all_event_listeners();
        sysDebugOutput("The page has no canvas #canvas to draw in.");
        return false;
    }
    canvasWindow = window;
    return true;
}

// The canvas is on the page from the start: it becomes active once it or a control beside it
// has the focus.
static void showWindow(Window*)
{
    playerFocused = webPlayerFocused() != 0;
    pageVisible = webPageVisible() != 0;
    padsConnected = webPadsPresent();
    updateActivation();
    webNoteActive(windowActive);
}

static void focusWindow(Window*) { webFocusCanvas(); }

// The canvas keeps the last picture; the page's events end here.
static void closeWindow(Window* window)
{
    if (window != canvasWindow) return;
    emscripten_html5_remove_all_event_listeners();
    canvasWindow = nullptr;
}

// The page's events are queued as they come (postEvent): there is nothing more to take.
static bool pollEvent(Message*) { return false; }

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

// The frames due by the clock at now, on a grid that starts at the first frame after a pause
// and afresh after a stall, so that the demo never races to make up for lost time. A frame
// counts as due half a frame early, so that callbacks a little early or late on a display of
// the same rate still draw one frame each.
static double framesDue(double now)
{
    const double period = 1000.0 / webFramesPerSecond();
    if (gridStarted && now - (gridStart + gridFrames * period) > catchUpLimit) gridStarted = false;
    if (!gridStarted) {
        gridStarted = true;
        gridStart = now;
        gridFrames = 0;
    }
    double due = std::floor((now - gridStart) / period + 0.5) + 1 - gridFrames;
    return due > 0 ? due : 0;
}

// Passes until the frames due were presented (frames back to back for the bench budget's
// milliseconds), the loop ended, or a pass asked to wait, which pauses the loop; at the pace,
// once a frame was drawn and the callback's work limit spent, the frames still due are dropped.
// Without a frame due, only the page's events are taken.
static void runPasses()
{
    const double budget = webBenchBudget();
    const double start = emscripten_get_now();
    const double due = budget > 0 ? 1 : framesDue(start);
    const int presentsBefore = presents;
    bool dropping = false;
    waitAsked = false;
    while (!waitAsked) {
        const int drawn = presents - presentsBefore;
        const double spent = emscripten_get_now() - start;
        const bool enough = budget > 0 ? drawn > 0 && spent >= budget : drawn >= due;
        if (enough && !messagesWaiting() && windowActive) break;
        if (budget == 0 && drawn > 0 && spent >= callbackWorkLimit) {
            dropping = true;
            break;
        }
        if (budget == 0 && drawn > 0) webNoteLateFrame(spent);
        if (!loopPass()) {
            endLoop();
            return;
        }
    }
    // Frames that did not fit in the callback's time are not drawn later.
    gridFrames += dropping ? std::max(due, static_cast<double>(presents - presentsBefore)) : presents - presentsBefore;
    if (!waitAsked) return;
    if (!messagesWaiting()) {
        loopPaused = true;
        webNoteWaiting(1);
        emscripten_pause_main_loop();
    }
}

// The page's own pause, Module._webSetPaused(1 or 0): while it lasts no animation callback runs
// and no frame is drawn; the frames go on from where they stood, not racing to catch up.
extern "C" EMSCRIPTEN_KEEPALIVE void webSetPaused(int paused)
{
    pausedByPage = paused != 0;
    if (canvasWindow == nullptr) return;  // the loop has not started or has ended
    if (!pausedByPage) {
        resumeLoop();
    } else if (!loopPaused) {
        loopPaused = true;
        webNoteWaiting(1);
        emscripten_pause_main_loop();
    }
}

// The page changed what the program is to do (its seek bar): the loop waits no more.
extern "C" EMSCRIPTEN_KEEPALIVE void webWake() { resumeLoop(); }

// The page's own way to close the window, as a person closes one on the desktop (its Stop
// button when it records): Module._vortanClose().
extern "C" EMSCRIPTEN_KEEPALIVE void vortanClose()
{
    if (canvasWindow != nullptr) postEvent(messageClose, 0, 0);
}

static void animationFrame()
{
    webNoteCallback();
    readPads();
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
    webNoteLoopStart();
    emscripten_set_main_loop(animationFrame, 0, false);
    if (webBenchBudget() > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    emscripten_exit_with_live_runtime();
}

// The canvas keeps its picture by itself.
static void repaint(Window*) {}

static bool errorBox(const char* caption, const char* text) { return webErrorBox(caption, text) != 0; }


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


// The page's pace, a whole number of frames a second.
static int pageFramesPerSecond() { return static_cast<int>(webFramesPerSecond()); }

// The browser's animation frames pace the loop.
static const RefusedOption refusedOptions[] = {
    {.option = "--fps", .reason = "the page paces the frames in a browser"},
};

const PlatformBackend webBackend = {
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
    .runLoop = runLoop,
    .refusedOptions = refusedOptions,
    .pausesItself = true,  // the page's own keys and button pause it
    .framesPerSecond = pageFramesPerSecond,
};

// This build's window backend.
const PlatformBackend* windowBackend() { return &webBackend; }
