// The SDL2 backend: a real window, its events as messages, error boxes, presents and input.
#include <SDL.h>

#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/input_state.h"
#include "platform/pad_keys.h"
#include "platform/picture_scale.h"
#include "platform/sdl/renderer_present.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_present.h"

// Statics without destructors, as everywhere in the platform layer.
static Window* mainWindow = nullptr;  // the window that a quit request closes
static constexpr int padLimit = 8;
static SDL_GameController* pads[padLimit];  // the game controllers open, in free slots

static SDL_Window* nativeOf(const Window* window) { return static_cast<SDL_Window*>(window->native); }

static RendererPresenter* rendererOf(SDL_Window* native)
{
    return static_cast<RendererPresenter*>(SDL_GetWindowData(native, "Renderer"));
}

// Gives the device words of its own, holding the picture it was drawing, before the
// presenter and the window go.
static void keepOwnWords(VideoDevice* device)
{
    BackBuffer& buffer = device->backBuffer;
    std::size_t words = static_cast<std::size_t>(buffer.pitch / 4) * static_cast<std::size_t>(buffer.height);
    auto* own = new (std::nothrow) std::uint32_t[words]();
    if (own != nullptr && buffer.words != nullptr) std::memcpy(own, buffer.words, words * 4);
    x11ClosePresenter(static_cast<X11Presenter*>(device->native));
    device->native = nullptr;
    buffer.words = own;
    device->ownsWords = true;
}

static void reportSdlError(const char* what)
{
    char line[512];
    SDL_snprintf(line, sizeof line, "%s: %s", what, SDL_GetError());
    sysDebugOutput(line);
}

// Each window, video system and input driver holds the video subsystem once; the last one to go
// shuts SDL down altogether, which also closes its session-bus connection.
static void stopVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}


// Whether SDL's video runs on its X11 driver (as under an X server or XWayland).
static bool onX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

// SDL falls back to drivers without a screen, whose windows never get the focus: those are
// no display for us (the headless backend is the way to run without one).
static bool startVideo()
{
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr &&
        SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        sysDebugOutput("No display (neither DISPLAY nor WAYLAND_DISPLAY is set); --headless runs without one.");
        return false;
    }
    // The window's X11 class and Wayland app id, which the desktop entry's name and icon attach
    // to: SDL reads them from the environment as the video starts, and those the user set stay.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "vortan", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vortan", 0);
    // Before SDL's own X11 handler, which hands back to this one when the video stops.
    installX11ErrorFilter();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportSdlError("SDL video");
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        sysDebugOutput("No display (SDL found only its offscreen driver); --headless runs without one.");
        stopVideo();
        return false;
    }
    // On X11 a window surface, where one is used (no shared memory), is presented through shared
    // memory rather than software OpenGL: an order of magnitude faster. Set before the window's
    // surface is first used. Other drivers (Wayland) have no window surface with it.
    if (onX11()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

static bool openWindow(Window* window, const char* title)
{
    if (!startVideo()) return false;
    // Full screen is a window over the first display at the desktop's resolution, made at its
    // size, so that it covers the screen with or without a window manager.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    SDL_Rect area{window->x, window->y, window->width, window->height};
    if (window->fullScreen && SDL_GetDisplayBounds(0, &area) == 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* native = SDL_CreateWindow(title, area.x, area.y, area.w, area.h, flags);
    if (native == nullptr) {
        reportSdlError("SDL window");
        stopVideo();
        return false;
    }
    SDL_SetWindowData(native, "Window", window);
    x11WatchWindow(native);
    SDL_StopTextInput();  // key presses arrive as keys only, with no text events
    if (window->fullScreen) SDL_ShowCursor(SDL_DISABLE);  // nothing to point at over the picture
    window->native = native;
    mainWindow = window;
    return true;
}

static void showWindow(Window* window) { SDL_ShowWindow(nativeOf(window)); }

static void focusWindow(Window* window) { SDL_SetWindowInputFocus(nativeOf(window)); }

static void closeWindow(Window* window)
{
    if (mainWindow == window) mainWindow = nullptr;
    auto* device = static_cast<VideoDevice*>(SDL_GetWindowData(nativeOf(window), "Device"));
    if (device != nullptr && device->native != nullptr) keepOwnWords(device);
    closeRendererPresenter(rendererOf(nativeOf(window)));
    SDL_SetWindowData(nativeOf(window), "Renderer", nullptr);
    SDL_DestroyWindow(nativeOf(window));
    window->native = nullptr;
    stopVideo();
}

static Window* windowOfId(Uint32 id)
{
    SDL_Window* native = SDL_GetWindowFromID(id);
    return native != nullptr ? static_cast<Window*>(SDL_GetWindowData(native, "Window")) : nullptr;
}

static std::uintptr_t keyCodeOf(SDL_Scancode scancode)
{
    for (int i = 0; i < scancodeKeyCount; ++i) {
        if (scancodeKeys[i].scancode == scancode) return scancodeKeys[i].code;
    }
    return 0;
}

// Mouse buttons in the order left, right, middle, fourth; -1 for the others.
static int buttonIndexOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

// Opens a game controller that SDL found (at start or plugged in later), once.
static void openPad(int deviceIndex)
{
    if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        if (pad == nullptr) reportSdlError("SDL game controller");
        return;
    }
}

static void closePad(SDL_JoystickID instance)
{
    for (SDL_GameController*& pad : pads) {
        if (pad == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instance) continue;
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

static SDL_GameControllerButton sdlButtonOf(PadButton button)
{
    switch (button) {
    case padSouth: return SDL_CONTROLLER_BUTTON_A;
    case padEast: return SDL_CONTROLLER_BUTTON_B;
    case padUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case padDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// The keys that the open pads' buttons hold, added to the keyboard's.
static void addPadKeys(std::uint8_t keys[256])
{
    for (SDL_GameController* pad : pads) {
        if (pad == nullptr) continue;
        for (int i = 0; i < padKeyCount; ++i) {
            if (SDL_GameControllerGetButton(pad, sdlButtonOf(padKeys[i].button)) != 0) keys[padKeys[i].code] = 0x80;
        }
    }
}

static void translateWindowEvent(const SDL_WindowEvent& event, Message* message)
{
    Window* window = message->window;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN: message->message = messageShowWindow; message->wParam = 1; break;
    case SDL_WINDOWEVENT_HIDDEN: message->message = messageShowWindow; break;
    case SDL_WINDOWEVENT_EXPOSED: message->message = messagePaint; break;
    case SDL_WINDOWEVENT_CLOSE: message->message = messageClose; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        bool focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (window != nullptr) window->focused = focused;
        if (!focused) inputStateReleaseHeld();  // what is let go elsewhere sends no key-up here
        message->message = messageActivateApp;
        message->wParam = focused ? 1 : 0;
        break;
    }
    default: break;
    }
}

// One SDL event as one message; events that mean nothing to the program give messageNone.
static void translate(const SDL_Event& event, Message* message)
{
    *message = Message{};
    switch (event.type) {
    case SDL_QUIT:  // the last window's close, or an interrupt from the terminal
        message->window = mainWindow;
        message->message = messageClose;
        break;
    case SDL_WINDOWEVENT:
        message->window = windowOfId(event.window.windowID);
        translateWindowEvent(event.window, message);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        message->window = windowOfId(event.key.windowID);
        message->message = event.type == SDL_KEYDOWN ? messageKeyDown : messageKeyUp;
        message->wParam = keyCodeOf(event.key.keysym.scancode);
        message->lParam = event.key.repeat;
        inputStateSetKey(static_cast<int>(message->wParam), event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        inputStateMoveMouse(event.motion.xrel, event.motion.yrel, 0);
        message->window = windowOfId(event.motion.windowID);
        message->message = messageMouseMove;
        message->lParam = static_cast<std::intptr_t>((static_cast<std::uint32_t>(event.motion.x) & 0xFFFF) |
                                                     (static_cast<std::uint32_t>(event.motion.y) & 0xFFFF) << 16);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = buttonIndexOf(event.button.button);
        if (button < 0) break;
        inputStateSetButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        message->window = windowOfId(event.button.windowID);
        message->message = messageMouseButton;
        message->wParam = static_cast<std::uintptr_t>(button);
        message->lParam = event.type == SDL_MOUSEBUTTONDOWN;
        break;
    }
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -120 : 120);
        inputStateMoveMouse(0, 0, steps);
        message->window = windowOfId(event.wheel.windowID);
        message->message = messageMouseWheel;
        message->wParam = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(steps));
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
    default: break;
    }
}

static bool pollEvent(Message* message)
{
    if (x11TakeWindowLoss()) {  // destroyed by another client: closed, as by its user
        *message = Message{mainWindow, messageClose, 0, 0};
        return true;
    }
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return false;
    translate(event, message);
    return true;
}

// In short steps: a signal or the window's loss queues no event, and must still end the wait.
static void waitEvent()
{
    while (!interruptPending() && !x11WindowLost() && SDL_WaitEventTimeout(nullptr, 100) == 0) {
    }
}

static void repaint(Window* window)
{
    auto* device = static_cast<VideoDevice*>(SDL_GetWindowData(nativeOf(window), "Device"));
    if (device != nullptr && device->native != nullptr) {
        x11RepaintImage(static_cast<X11Presenter*>(device->native));
    } else if (RendererPresenter* renderer = rendererOf(nativeOf(window))) {
        rendererRepaint(renderer);
    } else {
        SDL_UpdateWindowSurface(nativeOf(window));
    }
}

static bool errorBox(const char* caption, const char* text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
}

static bool cursorPosition(std::int32_t* x, std::int32_t* y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    int screenX = 0;
    int screenY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    *x = screenX;
    *y = screenY;
    return true;
}

// The first display's size, where windows and full screen open; false, quietly, where there is
// no display (making the window says so).
static bool screenSize(int* width, int* height)
{
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr &&
        SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        return false;
    }
    if (!startVideo()) return false;
    SDL_Rect area;
    bool known = SDL_GetDisplayBounds(0, &area) == 0;
    stopVideo();
    if (known) *width = area.w;
    if (known) *height = area.h;
    return known;
}

static bool openVideo() { return startVideo(); }

static void closeVideo() { stopVideo(); }

// On X11 the device draws into shared-memory images that the server copies while the next
// frame is drawn; elsewhere (Wayland) it keeps words of its own, which SDL's renderer shows, or,
// failing both, which are copied into the window's surface.
static bool openDevice(VideoDevice* device)
{
    SDL_Window* native = nativeOf(device->window);
    BackBuffer& buffer = device->backBuffer;
    X11Presenter* presenter = x11OpenPresenter(native, buffer.width, buffer.height);
    if (presenter != nullptr) {
        device->native = presenter;
        buffer.words = x11DrawingImage(presenter, &buffer.pitch);
        SDL_SetWindowData(native, "Device", device);
        return true;
    }
    if (!onX11()) {
        if (RendererPresenter* renderer = openRendererPresenter(native, buffer.width, buffer.height)) {
            SDL_SetWindowData(native, "Renderer", renderer);
            return true;
        }
    }
    if (SDL_GetWindowSurface(native) != nullptr) return true;
    char line[512];
    SDL_snprintf(line, sizeof line, "The window cannot show the picture: SDL gives it %s (%s).",
                 onX11() ? "no surface to draw into" : "neither a renderer nor a surface to draw into", SDL_GetError());
    sysDebugOutput(line);
    return false;
}

// The picture in the window surface's format when that is not 32-bit (a 16-bit display):
// SDL_malloc'd once, for the one device, and freed with it.
static void* convertedPicture = nullptr;
static int convertedPitch = 0;

// The back buffer converted into the surface's pixel format; null when SDL cannot convert.
static const void* convertedTo(const SDL_Surface* surface, const BackBuffer& buffer)
{
    int bytes = surface->format->BytesPerPixel;
    if (convertedPicture == nullptr || convertedPitch != buffer.width * bytes) {
        SDL_free(convertedPicture);
        convertedPitch = buffer.width * bytes;
        convertedPicture = SDL_malloc(static_cast<std::size_t>(convertedPitch) * static_cast<std::size_t>(buffer.height));
    }
    if (convertedPicture == nullptr ||
        SDL_ConvertPixels(buffer.width, buffer.height, SDL_PIXELFORMAT_ARGB8888, buffer.words, buffer.pitch,
                          surface->format->format, convertedPicture, convertedPitch) != 0) {
        return nullptr;
    }
    return convertedPicture;
}

// Copies a back buffer of the device's own into the window's surface, enlarged and centred in
// a larger window (whose surface starts black), in whatever format the surface has.
static void copyInto(SDL_Surface* surface, const BackBuffer& buffer)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    PictureFit fit = fitPicture(buffer.width, buffer.height, surface->w, surface->h);
    Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        scalePicture(buffer.words, buffer.width, buffer.height, buffer.pitch, static_cast<std::uint32_t*>(surface->pixels),
                     surface->w, surface->h, surface->pitch, fit);
    } else if (const void* converted = convertedTo(surface, buffer)) {
        scalePixels(converted, surface->format->BytesPerPixel, buffer.width, buffer.height, convertedPitch,
                    surface->pixels, surface->w, surface->h, surface->pitch, fit);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Shows the back buffer: through the presenter, which hands out the other image to draw into
// next, or as a copy in the window's surface.
static void present(VideoDevice* device)
{
    if (device->native != nullptr) {
        auto* presenter = static_cast<X11Presenter*>(device->native);
        x11PresentImage(presenter);
        device->backBuffer.words = x11DrawingImage(presenter, &device->backBuffer.pitch);
        return;
    }
    SDL_Window* native = nativeOf(device->window);
    if (RendererPresenter* renderer = rendererOf(native)) {
        if (device->backBuffer.words != nullptr) rendererPresent(renderer, device->backBuffer.words, device->backBuffer.pitch);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(native);
    if (surface == nullptr || device->backBuffer.words == nullptr) return;
    copyInto(surface, device->backBuffer);
    SDL_UpdateWindowSurface(native);
}

static void closeDevice(VideoDevice* device)
{
    SDL_free(convertedPicture);
    convertedPicture = nullptr;
    if (sysWindowExists(device->window)) {
        closeRendererPresenter(rendererOf(nativeOf(device->window)));
        SDL_SetWindowData(nativeOf(device->window), "Renderer", nullptr);
    }
    if (device->native == nullptr) return;
    x11ClosePresenter(static_cast<X11Presenter*>(device->native));
    device->native = nullptr;
    device->backBuffer.words = nullptr;
    if (sysWindowExists(device->window)) SDL_SetWindowData(nativeOf(device->window), "Device", nullptr);
}

// Game controllers come with the input: those present now and those plugged in later are
// opened as SDL reports them. Without them the keyboard works alone.
static bool openInput()
{
    if (!startVideo()) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) reportSdlError("SDL game controllers");
    return true;
}

static void closeInput()
{
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    stopVideo();
}

static void readKeys(std::uint8_t keys[256])
{
    inputStateReadKeys(keys);
    addPadKeys(keys);
}

const PlatformBackend sdlBackend = {
    .openWindow = openWindow,
    .showWindow = showWindow,
    .focusWindow = focusWindow,
    .closeWindow = closeWindow,
    .pollEvent = pollEvent,
    .waitEvent = waitEvent,
    .repaint = repaint,
    .errorBox = errorBox,
    .cursorPosition = cursorPosition,
    .screenSize = screenSize,
    .openVideo = openVideo,
    .closeVideo = closeVideo,
    .openDevice = openDevice,
    .present = present,
    .closeDevice = closeDevice,
    .openInput = openInput,
    .closeInput = closeInput,
    .readKeys = readKeys,
    .runLoop = runLoopHere,
};

// This build's window backend.
const PlatformBackend* windowBackend() { return &sdlBackend; }
