// Whether a window of --scale fits the screen it opens on.
#pragma once

#include <string>

// True when a window scale times the picture's size fits the screen, or when the screen's size
// cannot be known; otherwise false with a reason in error that names the screen's size and the
// largest scale that fits. The program entry calls it once the window's backend is chosen.
bool scaleFitsScreen(int scale, int pictureWidth, int pictureHeight, std::string* error);
