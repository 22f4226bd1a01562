// A filter on X errors for the SDL backend's X11 connections, and the window's loss to another client.
#pragma once

struct SDL_Window;

// SDL wakes a loop that waits for events by sending an event to its window over a second
// connection. When that window has just been closed, the server may answer BadWindow late,
// and Xlib's default handler would end the program with status 1 instead of 0. This drops
// that harmless answer and hands every other error to the handler that was there before.
// The SDL backend calls it before it starts SDL's video (SDL keeps the handler it finds and
// puts it back when the video stops); calling it again does nothing.
//
// Another client may destroy the window under us (xdotool windowclose, a window manager that
// crashes). Once the backend watches the window, its DestroyNotify, or the first BadWindow or
// BadDrawable error that names it on any of our connections (SDL's, the presenter's), marks it
// lost; those errors are dropped, and the backend turns the loss into a close of the window.
#if defined(VORTAN_X11_PRESENT)
void installX11ErrorFilter();
// Watches the window, on X11 only; the SDL backend calls it once it has made the window. It
// takes SDL's raw X events for itself, and so drops the events queued before the call.
void x11WatchWindow(SDL_Window* window);
// Whether the watched window was lost; x11TakeWindowLoss says true only once, for its close.
bool x11WindowLost();
bool x11TakeWindowLoss();
#else
inline void installX11ErrorFilter() {}  // built without X11: nothing to filter or watch
inline void x11WatchWindow(SDL_Window*) {}
inline bool x11WindowLost() { return false; }
inline bool x11TakeWindowLoss() { return false; }
#endif
