// The video device: the back buffer it owns, the clear, and the present through the backend.
#include "platform/vid.h"

#include <algorithm>
#include <new>

#include "platform/backend.h"

VideoSystem* vidCreateSystem()
{
    // A backend without openVideo needs nothing opened; if its openVideo fails, no system is made.
    if (backend().openVideo != nullptr && !backend().openVideo()) return nullptr;
    return new VideoSystem;
}

void vidReleaseSystem(VideoSystem* system)
{
    if (system == nullptr) return;
    delete system;
    // The backend's closeVideo runs only after the system object is deleted, the reverse of
    // vidCreateSystem, where openVideo runs before the system is made.
    if (backend().closeVideo != nullptr) backend().closeVideo();
}

// Back buffers hold 32-bit words; a 16-bit format cannot be offered.
static bool supported(PixelFormat format) { return format != formatR5G6B5; }

bool vidCreateDevice(VideoSystem* system, Window* window, const DeviceParameters* parameters,
                     VideoDevice** device)
{
    *device = nullptr;
    if (system == nullptr || !sysWindowExists(window) || parameters == nullptr) return false;
    int width = parameters->width;
    int height = parameters->height;
    // Each side must be 1 to 16384 pixels, so the pitch below is at most 65536 bytes and fits an
    // int.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !supported(parameters->format)) {
        return false;
    }
    VideoDevice* made = new VideoDevice;
    made->window = window;
    made->backBuffer.width = width;
    made->backBuffer.height = height;
    // Four bytes per word with no padding: a width of 640 gives a 2560-byte pitch, which
    // openDevice may widen.
    made->backBuffer.pitch = width * 4;
    if (!backend().openDevice(made)) {  // may widen the pitch
        delete made;
        return false;
    }
    // Words are allocated here only when the backend lent none. Each row takes pitch/4 words, so a
    // pitch widened to 2816 bytes gives 704 words per row, and every word starts at zero.
    if (made->backBuffer.words == nullptr) {
        std::size_t words = static_cast<std::size_t>(made->backBuffer.pitch / 4) * static_cast<std::size_t>(height);
        made->backBuffer.words = new (std::nothrow) std::uint32_t[words]();
        made->ownsWords = true;
        if (made->backBuffer.words == nullptr) {
            // Releasing through vidReleaseDevice lets the backend's closeDevice undo openDevice
            // before the device is freed.
            vidReleaseDevice(made);
            return false;
        }
    }
    *device = made;
    return true;
}

void vidReleaseDevice(VideoDevice* device)
{
    if (device == nullptr) return;
    backend().closeDevice(device);
    // Only words allocated here are freed; words the backend lent stay with it.
    if (device->ownsWords) delete[] device->backBuffer.words;
    delete device;
}

BackBuffer* vidGetBackBuffer(VideoDevice* device) { return device != nullptr ? &device->backBuffer : nullptr; }

void vidClear(VideoDevice* device, std::uint32_t colour)
{
    if (device == nullptr || device->backBuffer.locked) return;
    const BackBuffer& buffer = device->backBuffer;
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    const std::size_t pitchWords = static_cast<std::size_t>(buffer.pitch / 4);
    std::uint32_t* row = buffer.words;
    // Only the first width words of each row are set; padding beyond them keeps its old values.
    for (int y = 0; y < buffer.height; ++y, row += pitchWords) std::fill_n(row, width, colour);
}

void vidPresent(VideoDevice* device)
{
    if (device == nullptr || device->backBuffer.locked) return;
    if (sysWindowExists(device->window)) backend().present(device);
    // The count grows even when the window is gone and nothing was shown.
    ++device->presentCount;
}

std::int64_t vidPresentCount(const VideoDevice* device) { return device != nullptr ? device->presentCount : 0; }
