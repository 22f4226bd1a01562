// This build's window backend, chosen when building: SDL2 on the desktop, the page in a browser.
#include "platform/backend.h"
#include "platform/platform.h"

const PlatformBackend* windowBackend()
{
#if defined(VORTAN_WINDOW_SDL)
    return &sdlBackend;
#elif defined(VORTAN_WINDOW_WEB)
    return &webBackend;
#else
    return &headlessBackend;
#endif
}

bool platformHasWindow() { return windowBackend() != &headlessBackend; }
