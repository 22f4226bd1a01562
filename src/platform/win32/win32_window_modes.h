// The window's size in physical pixels at any DPI, and full screen switched on and off.
#pragma once

#include <windows.h>

struct Window;

// The styles of the two modes: a caption with its menu and a minimize box, or a bare popup.
constexpr DWORD windowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD fullScreenStyle = WS_POPUP;

// Sizes a windowed window so that its client area is the window's own size (window->width x
// window->height) in physical pixels, with the frame of the DPI of its monitor; openWindow
// calls it once the window exists.
void fitFrameToClient(HWND handle, const Window* window);
// WM_DPICHANGED: the window moves to where the system suggests, but its client area keeps
// its physical size (the picture is never stretched).
void keepClientOnDpiChange(HWND handle, const Window* window, const RECT* suggested);
// A full-screen window covers the monitor it is on, whatever its size.
void coverMonitor(HWND handle);
// Alt+Enter: from a window to the whole monitor, or back to the window where it was.
void toggleFullScreen(HWND handle, Window* window);
