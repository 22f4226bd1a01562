// Choice of the backend behind the platform services (sys.h, vid.h, in.h).
#pragma once

enum PlatformKind : int {
    platformSdl,       // a real window through SDL2
    platformHeadless,  // no window and no display: everything in memory (headless.h); the default
};

// Chooses the backend for every platform service; the program entry calls it before it makes
// the window. Until then everything is headless, so that a test never opens a real box.
void selectPlatform(PlatformKind kind);
// The backend in use.
PlatformKind currentPlatform();
