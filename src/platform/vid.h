// Video services: the device that owns the back buffer, clears it and presents it.
#pragma once

#include <cstdint>

#include "platform/backbuffer.h"

struct Window;
struct VideoSystem;  // the video service as a whole; made once, before any device
struct VideoDevice;  // a device on one window with one back buffer

// Pixel formats that a device may be asked for.
enum PixelFormat : int {
    formatUnknown,   // whatever the display uses: 32-bit words here
    formatR5G6B5,    // 16-bit words: not offered, creation fails
    formatX8R8G8B8,  // 32-bit words, alpha byte unused
    formatA8R8G8B8,  // 32-bit 0xAARRGGBB words
};

struct DeviceParameters {
    int width = 0;  // back buffer size in pixels
    int height = 0;
    PixelFormat format = formatUnknown;
    bool windowed = true;
};

// Opens the video service; null when there is none. Engine::createDevice calls it first.
VideoSystem* vidCreateSystem();
// Closes it again; the engine's destructor calls it last.
void vidReleaseSystem(VideoSystem* system);

// Makes a device that presents into the window, with a back buffer of the given size that it
// owns; false (and a null device) on failure. Engine::createDevice calls it.
bool vidCreateDevice(VideoSystem* system, Window* window, const DeviceParameters* parameters,
                     VideoDevice** device);
// Frees the device and its back buffer; the engine's destructor calls it.
void vidReleaseDevice(VideoDevice* device);

// The device's back buffer: 32-bit 0xAARRGGBB words with a row pitch, lockable.
BackBuffer* vidGetBackBuffer(VideoDevice* device);
// Sets every pixel of the back buffer to the colour; the loop calls it before each frame.
void vidClear(VideoDevice* device, std::uint32_t colour);
// Shows the back buffer in the window; the loop calls it after each frame.
void vidPresent(VideoDevice* device);
// How many frames the device has presented.
std::int64_t vidPresentCount(const VideoDevice* device);
