// Nearest-neighbour enlargement of a picture into a larger area: every pixel an N x N block.
#pragma once

#include <cstdint>

// Where a picture goes in an area: each pixel a scale x scale block, the enlarged picture centred.
struct PictureFit {
    int scale = 1;
    int x = 0;  // the enlarged picture's top-left corner in the area; never negative
    int y = 0;
};

// The largest whole scale at which the picture fits in the area, centred; an area too small for
// the picture itself gets scale 1 at the top-left corner, and shows what fits.
PictureFit fitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

// Writes the picture into the area where fit puts it, each pixel a fit.scale square block;
// what falls outside the area is left out and the rest of the area is not touched. Pitches are
// in bytes from one row to the next.
void scalePicture(const std::uint32_t* picture, int width, int height, int pitch, std::uint32_t* area,
                  int areaWidth, int areaHeight, int areaPitch, const PictureFit& fit);

// The same for pixels of any format of 1 to 4 bytes (bytesPerPixel), the picture already in the
// area's format: a window whose surface is not 32-bit (a 16-bit display). Both pitches are
// whole pixels, as a surface's are.
void scalePixels(const void* picture, int bytesPerPixel, int width, int height, int pitch, void* area, int areaWidth,
                 int areaHeight, int areaPitch, const PictureFit& fit);
