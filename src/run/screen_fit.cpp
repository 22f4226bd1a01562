// Checking --scale against the screen: a window larger than it would show only a corner of the picture.
#include "run/screen_fit.h"

#include <algorithm>

#include "platform/sys.h"

// Widths are taken as long long because the window's size, a picture side times the scale, can be
// larger than an int holds.
static std::string sizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

bool scaleFitsScreen(int scale, int pictureWidth, int pictureHeight, std::string* error)
{
    int width = 0, height = 0;
    // A scale of 1 or less, a picture with no size, or a screen whose size cannot be known is
    // never refused; the size check also keeps the divisions further down from dividing by zero.
    if (scale <= 1 || pictureWidth <= 0 || pictureHeight <= 0 || !sysScreenSize(&width, &height)) return true;
    long long windowWidth = static_cast<long long>(pictureWidth) * scale;
    long long windowHeight = static_cast<long long>(pictureHeight) * scale;
    if (windowWidth <= width && windowHeight <= height) return true;
    // The largest whole scale that fits both sides: a 320x180 picture on a 1920x1080 screen gives
    // min(6, 6) = 6, so --scale 8 (a 2560x1440 window) is refused and 6 is suggested.
    int largest = std::min(width / pictureWidth, height / pictureHeight);
    *error = "--scale " + std::to_string(scale) + " makes a " + sizeText(windowWidth, windowHeight) +
             " window, larger than the " + sizeText(width, height) + " screen; " +
             (largest >= 1 ? "the largest scale that fits is " + std::to_string(largest)
                           : "the screen is smaller than the " + sizeText(pictureWidth, pictureHeight) + " picture itself");
    return false;
}
