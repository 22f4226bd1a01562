// The graphics objects that the engine owns and the text overlay and frame surface share.
#pragma once

#include "platform/backbuffer.h"

struct VideoSystem;  // the platform's video backend (the stand-in for the Direct3D object)
struct VideoDevice;  // the device made on the window: clear, text, present

struct GraphicsContext {
    VideoSystem* direct3D = nullptr;
    VideoDevice* device = nullptr;
    BackBuffer* backBuffer = nullptr;
    int width = 0;   // drawable size, the same as the engine's
    int height = 0;
};
