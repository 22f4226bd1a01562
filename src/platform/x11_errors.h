// A filter on X errors for the SDL backend's X11 connections.
#pragma once

// SDL wakes a loop that waits for events by sending an event to its window over a second
// connection. When that window has just been closed, the server may answer BadWindow late,
// and Xlib's default handler would end the program with status 1 instead of 0. This drops
// that harmless answer and hands every other error to the handler that was there before.
// The SDL backend calls it before it starts SDL's video (SDL keeps the handler it finds and
// puts it back when the video stops); calling it again does nothing.
#if defined(VORTAN_X11_PRESENT)
void installX11ErrorFilter();
#else
inline void installX11ErrorFilter() {}  // built without X11: nothing to filter
#endif
