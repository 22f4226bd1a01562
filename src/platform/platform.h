// Choice of the backend behind the platform services (sys.h, vid.h, in.h).
#pragma once

enum PlatformKind : int {
    platformWindow,    // this build's real window: SDL2 on the desktop, the page's canvas in a browser
    platformHeadless,  // no window and no display: everything in memory (headless.h); the default
};

// Chooses the backend for every platform service; the program entry calls it before it makes
// the window. Until then everything is headless, so that a test never opens a real box. A build
// without a window backend stays headless, and its windows cannot be made.
void selectPlatform(PlatformKind kind);
// False in a build with no window backend, where only headless runs are possible.
bool platformHasWindow();
// True where the chosen home pauses the program by its own means (the page, with its own keys
// and button): there P and Pause are not the loop's. The program entry asks after selectPlatform.
bool platformPausesItself();
// Frames a second at which a home that paces the frames by its own means (the page) shows
// them; 60 where the program paces them. The program entry asks after selectPlatform.
int platformFramesPerSecond();
// Why the backend of that kind cannot honour a command-line option ("--fps"), for the usage
// error; null when it can. What differs between homes is said here, not in the program.
const char* platformRefusal(PlatformKind kind, const char* option);
