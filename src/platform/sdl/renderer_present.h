// Presenting into the SDL window through SDL's renderer, where the window is not on X11 (Wayland).
#pragma once

#include <cstdint>

struct SDL_Window;
struct RendererPresenter;

// A streaming texture of the picture (width x height, 32-bit words 0x..RRGGBB), drawn into the
// window by SDL's renderer enlarged by the largest whole factor that fits, each pixel a square
// block (nearest sampling), centred on black. Made by the SDL backend when it opens the device
// on a video driver other than X11; null when SDL has no renderer for the window (the backend
// then copies into the window's surface). SDL's Wayland windows are made for OpenGL, so the
// renderer takes the window as it is.
RendererPresenter* openRendererPresenter(SDL_Window* window, int width, int height);
// Copies the picture into the texture and shows it; the backend calls it for each present.
void rendererPresent(RendererPresenter* presenter, const std::uint32_t* words, int pitch);
// Shows the last presented picture again, when the window was exposed or resized.
void rendererRepaint(RendererPresenter* presenter);
// Frees the texture and the renderer; before the window goes.
void closeRendererPresenter(RendererPresenter* presenter);
