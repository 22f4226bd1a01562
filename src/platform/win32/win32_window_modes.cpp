// The window's frame for its client size at the monitor's DPI, and the switch to full screen.
#include "platform/win32/win32_window_modes.h"

#include "platform/backend.h"

// Systems before Windows 10 (1607) have neither call: there the frame is the system DPI's.
using DpiOfWindow = UINT(WINAPI*)(HWND);
using FrameForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Call>
static Call user32Call(const char* name)
{
    FARPROC address = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Call>(reinterpret_cast<void*>(address));
}

// The outer size of a window of that style whose client area is width x height at dpi.
static SIZE frameFor(DWORD style, int width, int height, UINT dpi)
{
    RECT outer{0, 0, width, height};
    static const auto forDpi = user32Call<FrameForDpi>("AdjustWindowRectExForDpi");
    if (forDpi == nullptr || dpi == 0 || !forDpi(&outer, style, FALSE, 0, dpi)) AdjustWindowRect(&outer, style, FALSE);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

static UINT dpiOf(HWND handle)
{
    static const auto ofWindow = user32Call<DpiOfWindow>("GetDpiForWindow");
    return ofWindow != nullptr ? ofWindow(handle) : 0;
}

void fitFrameToClient(HWND handle, const Window* window)
{
    SIZE outer = frameFor(windowedStyle, window->width, window->height, dpiOf(handle));
    SetWindowPos(handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void keepClientOnDpiChange(HWND handle, const Window* window, const RECT* suggested)
{
    if (window->fullScreen) {
        coverMonitor(handle);
        return;
    }
    SIZE outer = frameFor(windowedStyle, window->width, window->height, dpiOf(handle));
    SetWindowPos(handle, nullptr, suggested->left, suggested->top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void coverMonitor(HWND handle)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(handle, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void toggleFullScreen(HWND handle, Window* window)
{
    static POINT windowedPlace{-1, -1};  // where the window was before full screen; none yet
    RECT place;
    window->fullScreen = !window->fullScreen;
    if (window->fullScreen) {
        if (GetWindowRect(handle, &place)) windowedPlace = POINT{place.left, place.top};
        SetWindowLongPtrW(handle, GWL_STYLE, fullScreenStyle | WS_VISIBLE);
        coverMonitor(handle);
    } else {
        SetWindowLongPtrW(handle, GWL_STYLE, windowedStyle | WS_VISIBLE);
        POINT at = windowedPlace.x == -1 ? POINT{window->x, window->y} : windowedPlace;
        SIZE outer = frameFor(windowedStyle, window->width, window->height, dpiOf(handle));
        SetWindowPos(handle, HWND_TOP, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    InvalidateRect(handle, nullptr, FALSE);  // the black around the picture, at the new size
}
