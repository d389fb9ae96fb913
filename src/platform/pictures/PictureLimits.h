#pragma once

#include <QtGlobal>

// How much of a picture we are willing to read and decode. Sizes are checked
// from the image header before any pixel is read; the allocation ceiling is a
// second guard for formats that nest images (an ICO holding a PNG).
struct PictureLimits
{
    qint64 maxBytes = 0;   // encoded bytes read from a file or accepted in memory
    int maxSide = 0;       // widest or tallest image, in pixels
    qint64 maxPixels = 0;  // width x height of the image decoded
    int allocationMiB = 0; // QImageReader's ceiling while it decodes

    // Pictures the user picks from disk: a phone photo passes, a forged
    // header claiming tens of thousands of pixels a side does not.
    [[nodiscard]] static constexpr PictureLimits forFiles()
    {
        return {64 * 1024 * 1024, 16384, 50'000'000, 256};
    }
};
