// Presenting into the SDL window through X11 shared memory, without waiting for the server.
#pragma once

#include <cstdint>

struct SDL_Window;
struct X11Presenter;

// Two shared-memory images that take turns: the program draws into one while the X server
// copies the other to the window, so a present costs the program almost nothing. Null when
// the window is not on X11 or its visual, the server or shared memory does not allow it;
// the SDL backend then copies into the window's surface instead. Each presenter has its own
// connection to the server. A window larger than the picture (width x height) gets it enlarged
// by the server (RENDER) by the largest whole factor that fits, each pixel a square block,
// centred on black; without RENDER there is no presenter for it.
#if defined(VORTAN_X11_PRESENT)
X11Presenter* x11OpenPresenter(SDL_Window* window, int width, int height);
// The image to draw the next frame into, once the server has finished reading it: its first
// word and its row pitch in bytes.
std::uint32_t* x11DrawingImage(X11Presenter* presenter, int* pitch);
// Sends the image drawn into to the window; the other image is the one to draw into next.
void x11PresentImage(X11Presenter* presenter);
// Sends the last presented image again, when the window was exposed.
void x11RepaintImage(X11Presenter* presenter);
// Waits for the server, then frees the images and closes the connection; before the window goes.
void x11ClosePresenter(X11Presenter* presenter);
#else
// Built without the X11 presenter: the SDL backend always copies into the window's surface.
inline X11Presenter* x11OpenPresenter(SDL_Window*, int, int) { return nullptr; }
inline std::uint32_t* x11DrawingImage(X11Presenter*, int*) { return nullptr; }
inline void x11PresentImage(X11Presenter*) {}
inline void x11RepaintImage(X11Presenter*) {}
inline void x11ClosePresenter(X11Presenter*) {}
#endif
