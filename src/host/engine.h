// The engine: the window, the graphics device stand-in, input and the frame loop.
#pragma once

#include <cstdint>

#include "host/graphics_context.h"
#include "host/input.h"
#include "host/text_overlay.h"
#include "surface/frame_surface.h"

struct Window;

// Called once per rendered frame with the engine's frameContext.
using FrameCallback = void (*)(void* context);

using WindowProcedure = std::intptr_t (*)(Window* window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

struct Engine {
    void* frameContext = nullptr;
    bool running = false;
    Window* window = nullptr;
    std::int32_t active = 0;  // non-zero while the application is the active one
    std::int32_t width = 0;
    std::int32_t height = 0;
    GraphicsContext graphics;
    TextOverlay textOverlay;
    FrameSurface frameSurface;
    InputSystem input;

    ~Engine();

    bool createWindow(const char* className, std::uint8_t fullScreen, int x, int y, int width, int height,
                      WindowProcedure windowProcedure, void* icon);
    bool createDevice(std::uint8_t fullScreen, int bitsPerPixel);
    // The message and frame loop; returns the code of the quit message.
    int run(FrameCallback frameCallback);
};

// The one engine of the program.
extern Engine theEngine;
