// The Win32 backend: a window of user32, its messages, message boxes, and presents through gdi32.
#include <windows.h>

#include <new>

#include "platform/backend.h"
#include "platform/input_state.h"
#include "platform/picture_scale.h"
#include "platform/win32/win32_keys.h"
#include "platform/win32/win32_pads.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_modes.h"

// Statics without destructors, as everywhere in the platform layer.
static const wchar_t className[] = L"Vortan_C";
static bool pointerKnown = false;  // lastX and lastY hold a position in the window
static int lastX = 0;
static int lastY = 0;

// What a device keeps for its presents.
struct Presenter {
    BITMAPINFO format;
    HDC context;
};

static HWND handleOf(const Window* window) { return static_cast<HWND>(window->native); }

static Window* windowOf(HWND handle) { return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA)); }

static VideoDevice* deviceOf(HWND handle) { return reinterpret_cast<VideoDevice*>(GetPropW(handle, L"VortanDevice")); }

// Keys held when the focus leaves are released: their key-up messages go elsewhere.
static void releaseKeys()
{
    inputStateReleaseHeld();
    pointerKnown = false;
}

static void keyMessage(Window* window, UINT message, LPARAM lParam)
{
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    int code = keyOfScanCode(static_cast<unsigned>(lParam >> 16) & 0xFF, (lParam & (1 << 24)) != 0);
    if (code == 0) return;
    inputStateSetKey(code, down);
    bool repeated = down && (lParam & (1 << 30)) != 0;
    sysPostMessage(window, down ? messageKeyDown : messageKeyUp, static_cast<std::uintptr_t>(code), repeated ? 1 : 0);
}

static void mouseMove(Window* window, LPARAM lParam)
{
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    if (pointerKnown) inputStateMoveMouse(x - lastX, y - lastY, 0);
    pointerKnown = true;
    lastX = x;
    lastY = y;
    sysPostMessage(window, messageMouseMove, 0, static_cast<std::intptr_t>((x & 0xFFFF) | (y & 0xFFFF) << 16));
}

static void mouseButton(Window* window, int button, bool down)
{
    inputStateSetButton(button, down);
    sysPostMessage(window, messageMouseButton, static_cast<std::uintptr_t>(button), down ? 1 : 0);
}

static void focusChanged(Window* window, bool focused)
{
    window->focused = focused;
    if (!focused) releaseKeys();
}

// The mouse's button messages: which button, and whether it went down; -1 for other messages.
static int buttonOf(UINT message, WPARAM wParam, bool* down)
{
    *down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
            message == WM_XBUTTONDOWN;
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 0;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 1;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 2;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: return HIWORD(wParam) == XBUTTON1 ? 3 : -1;
    default: return -1;
    }
}

// Minimised, the window is inactive for the program, which then waits for messages instead of
// drawing; restored in front, it is active again.
static void sizeChanged(Window* window, HWND handle, WPARAM kind)
{
    static bool minimised = false;
    if (kind == SIZE_MINIMIZED) {
        minimised = true;
        sysPostMessage(window, messageActivateApp, 0, 0);
    } else if (minimised && (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED)) {
        minimised = false;
        sysPostMessage(window, messageActivateApp, GetForegroundWindow() == handle ? 1 : 0, 0);
    }
}

// Alt+Enter, once for each press: full screen on or off.
static bool fullScreenKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_SYSKEYDOWN && wParam == VK_RETURN && (lParam & (1 << 29)) != 0 && (lParam & (1 << 30)) == 0;
}

// Messages of the window as the program's own, queued for sysPeekMessage (when the queue is full,
// a flood of input, the oldest are kept).
static LRESULT CALLBACK nativeProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = windowOf(handle);
    if (window == nullptr) return DefWindowProcW(handle, message, wParam, lParam);
    bool down = false;
    int button = buttonOf(message, wParam, &down);
    if (button >= 0) {
        mouseButton(window, button, down);
        return message == WM_XBUTTONDOWN || message == WM_XBUTTONUP ? TRUE : 0;
    }
    switch (message) {
    case WM_CLOSE: sysPostMessage(window, messageClose, 0, 0); return 0;  // the program destroys the window
    case WM_ACTIVATEAPP: sysPostMessage(window, messageActivateApp, wParam != 0 && !IsIconic(handle) ? 1 : 0, 0); return 0;
    case WM_SIZE: sizeChanged(window, handle, wParam); break;
    case WM_DPICHANGED: keepClientOnDpiChange(handle, window, reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_SETFOCUS: focusChanged(window, true); return 0;
    case WM_KILLFOCUS: focusChanged(window, false); return 0;
    case WM_SHOWWINDOW: sysPostMessage(window, messageShowWindow, wParam != 0 ? 1 : 0, 0); break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        sysPostMessage(window, messagePaint, 0, 0);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the repaint covers the whole client area
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: keyMessage(window, message, lParam); return 0;
    case WM_SYSKEYDOWN:
        if (fullScreenKey(message, wParam, lParam)) {
            toggleFullScreen(handle, window);
            return 0;
        }
        keyMessage(window, message, lParam);
        break;  // Alt+F4 still closes
    case WM_SYSCHAR: return 0;  // no beep and no menu for Alt with a letter
    case WM_SYSCOMMAND: if ((wParam & 0xFFF0) == SC_KEYMENU) return 0; break;  // no menu on F10 or Alt
    case WM_MOUSEMOVE: mouseMove(window, lParam); return 0;
    case WM_MOUSEWHEEL: {
        int steps = GET_WHEEL_DELTA_WPARAM(wParam);
        inputStateMoveMouse(0, 0, steps);
        sysPostMessage(window, messageMouseWheel, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(steps)), 0);
        return 0;
    }
    case WM_SETCURSOR:
        if (window->fullScreen && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);  // nothing to point at over the picture
            return TRUE;
        }
        break;
    default: break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

static bool registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = nativeProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Started from Explorer, the program is alone on a console window of its own, which only
// stands behind the demo: it goes. Started from a command prompt, the prompt's console stays.
static void leaveOwnConsole()
{
    DWORD processes[2];
    if (GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

// A window with a caption, its menu and a minimize box, whose client area is the window's size;
// or a borderless popup over the monitor.
static bool openWindow(Window* window, const char* title)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerClass(instance)) return false;
    DWORD style = window->fullScreen ? fullScreenStyle : windowedStyle;
    RECT outer{window->x, window->y, window->x + window->width, window->y + window->height};
    AdjustWindowRect(&outer, style, FALSE);
    std::wstring caption = wideOf(title);
    HWND handle = CreateWindowExW(0, className, caption.c_str(), style, window->x, window->y, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    if (handle == nullptr) {
        sysDebugOutput(("CreateWindowExW: " + systemErrorText(GetLastError())).c_str());
        return false;
    }
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    window->native = handle;
    if (window->fullScreen) coverMonitor(handle);
    else fitFrameToClient(handle, window);  // the frame of the monitor's DPI
    leaveOwnConsole();
    return true;
}

static void showWindow(Window* window)
{
    HWND handle = handleOf(window);
    ShowWindow(handle, SW_SHOW);
    UpdateWindow(handle);
    SetForegroundWindow(handle);
}

static void focusWindow(Window* window) { SetFocus(handleOf(window)); }

static void closeWindow(Window* window)
{
    HWND handle = handleOf(window);
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    RemovePropW(handle, L"VortanDevice");
    DestroyWindow(handle);
    window->native = nullptr;  // its waiting messages went with it (sysDestroyWindow)
}

// One message of the thread's queue, dispatched to the window procedure, which queues what it
// means to the program: that comes out next; this one is messageNone.
static bool pollEvent(Message* message)
{
    MSG native;
    // No yield: the loop draws when the queue is empty, and a yield to a busy system's
    // other processes would cost it a time slice every frame.
    if (!PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) return false;
    DispatchMessageW(&native);
    *message = Message{};
    return true;
}

// A console's Ctrl-C posts a message to this thread, which ends the wait too.
static void waitEvent()
{
    if (!interruptPending()) WaitMessage();
}

// Where the picture goes in the client area, and the black around it.
static void drawPicture(HWND handle, const VideoDevice* device, bool borders)
{
    auto* presenter = static_cast<Presenter*>(device->native);
    const BackBuffer& buffer = device->backBuffer;
    RECT client;
    GetClientRect(handle, &client);
    PictureFit fit = fitPicture(buffer.width, buffer.height, client.right, client.bottom);
    int width = buffer.width * fit.scale;
    int height = buffer.height * fit.scale;
    HDC context = presenter->context;
    if (fit.scale == 1) {
        SetDIBitsToDevice(context, fit.x, fit.y, static_cast<DWORD>(buffer.width), static_cast<DWORD>(buffer.height), 0, 0,
                          0, static_cast<UINT>(buffer.height), buffer.words, &presenter->format, DIB_RGB_COLORS);
    } else {
        StretchDIBits(context, fit.x, fit.y, width, height, 0, 0, buffer.width, buffer.height, buffer.words,
                      &presenter->format, DIB_RGB_COLORS, SRCCOPY);
    }
    if (!borders || (width >= client.right && height >= client.bottom)) return;
    auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT sides[4] = {{0, 0, client.right, fit.y}, {0, fit.y + height, client.right, client.bottom},
                     {0, fit.y, fit.x, fit.y + height}, {fit.x + width, fit.y, client.right, fit.y + height}};
    for (const RECT& side : sides) {
        if (side.right > side.left && side.bottom > side.top) FillRect(context, &side, black);
    }
}

static void repaint(Window* window)
{
    HWND handle = handleOf(window);
    const VideoDevice* device = deviceOf(handle);
    if (device != nullptr && device->presentCount > 0) drawPicture(handle, device, true);
    else if (device != nullptr) {
        RECT client;
        GetClientRect(handle, &client);
        FillRect(static_cast<Presenter*>(device->native)->context, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

static bool errorBox(const char* caption, const char* text)
{
    std::wstring wideCaption = wideOf(caption);
    std::wstring wideText = wideOf(text);
    return MessageBoxW(GetForegroundWindow(), wideText.c_str(), wideCaption.c_str(), MB_ICONERROR) != 0;
}

static bool cursorPosition(std::int32_t* x, std::int32_t* y)
{
    POINT point;
    if (!GetCursorPos(&point)) return false;
    *x = point.x;
    *y = point.y;
    return true;
}


// The back buffer's words are a top-down 32-bit DIB as they stand (0xAARRGGBB is B, G, R, A
// in memory); the class's own device context keeps its settings from one present to the next.
static bool openDevice(VideoDevice* device)
{
    HWND handle = handleOf(device->window);
    auto* presenter = new (std::nothrow) Presenter{};
    if (presenter == nullptr) return false;
    BITMAPINFOHEADER& header = presenter->format.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = device->backBuffer.width;
    header.biHeight = -device->backBuffer.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    presenter->context = GetDC(handle);
    SetStretchBltMode(presenter->context, COLORONCOLOR);  // nearest: every pixel an N x N block
    device->native = presenter;
    SetPropW(handle, L"VortanDevice", device);
    return true;
}

static void present(VideoDevice* device)
{
    // The black around an enlarged picture is drawn once, then only by repaints.
    drawPicture(handleOf(device->window), device, device->presentCount == 0);
}

static void closeDevice(VideoDevice* device)
{
    auto* presenter = static_cast<Presenter*>(device->native);
    if (presenter == nullptr) return;
    if (sysWindowExists(device->window)) {
        RemovePropW(handleOf(device->window), L"VortanDevice");
        ReleaseDC(handleOf(device->window), presenter->context);
    }
    delete presenter;
    device->native = nullptr;
}


static void readKeys(std::uint8_t state[256])
{
    inputStateReadKeys(state);
    addPadKeys(state);
}

// The primary monitor's size, where the window opens.
static bool screenSize(int* width, int* height)
{
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
    return *width > 0 && *height > 0;
}

const PlatformBackend win32Backend = {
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
    .openDevice = openDevice,
    .present = present,
    .closeDevice = closeDevice,
    .readKeys = readKeys,
    .runLoop = runLoopHere,
};

// This build's window backend.
const PlatformBackend* windowBackend() { return &win32Backend; }
