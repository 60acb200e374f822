#pragma once
// Which parts of the window opaque faces surely paint, band by band: for each band of pixel
// rows, the stretches of it that some single face covers whole. Whatever is drawn afterwards
// behind everything (the sky, on the far plane) can leave those stretches out. GL-free, so it
// is tested on its own.
#include "engine/core/math.h"

#include <vector>

namespace engine::render {

class ScreenCover {
public:
    static constexpr int kBand = 16;   // pixel rows
    // Window pixels, GL's way up (x, y of the lower left corner).
    struct Rect { int x, y, w, h; };

    // Starts a frame of the given size with nothing covered.
    void reset(int width, int height);
    // A flat convex face the rasteriser draws (front-facing, opaque, writing depth), its corners
    // in clip space in order round it. Only its part between the near plane and a little short
    // of the far plane counts, so that every pixel it covers ends up with a depth below the far
    // plane's; a stretch of a band counts when every pixel in it, with a pixel to spare all
    // round, lies inside that part.
    void addFace(const Vec4* corners, int count);
    // Rectangles that together hold every pixel no face covered (a covered stretch narrower
    // than a few pixels is left in the gap beside it, and bands with the same gaps are joined).
    std::vector<Rect> gaps() const;
    // Pixels of the window outside the gaps.
    long sparedPixels() const;

private:
    struct Stretch { int lo, hi; };
    int width_ = 0, height_ = 0, bands_ = 0;
    std::vector<std::vector<Stretch>> covered_;   // band by band from the bottom
};

} // namespace engine::render
