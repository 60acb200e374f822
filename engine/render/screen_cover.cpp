#include "engine/render/screen_cover.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// How far short of the far plane a face must stay: its pixels then keep a depth well below
// the far plane's in any depth buffer.
constexpr float kFarMargin = 1e-3f;
constexpr float kPixelMargin = 1.0f;
constexpr int kNarrowest = 8;   // pixels: a covered stretch worth a gap of its own

// Keeps the part of the polygon where plane(v) >= 0 (a plane in clip space).
template <class Plane>
void clip(std::vector<Vec4>& poly, std::vector<Vec4>& scratch, Plane plane) {
    scratch.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec4& a = poly[i];
        const Vec4& b = poly[(i + 1) % poly.size()];
        const float da = plane(a), db = plane(b);
        if (da >= 0) scratch.push_back(a);
        if ((da >= 0) != (db >= 0)) scratch.push_back(a + (b - a) * (da / (da - db)));
    }
    poly.swap(scratch);
}

} // namespace

void ScreenCover::reset(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    bands_ = (height_ + kBand - 1) / kBand;
    covered_.resize(size_t(bands_));
    for (auto& band : covered_) band.clear();
}

void ScreenCover::addFace(const Vec4* corners, int count) {
    if (count < 3 || bands_ == 0) return;
    static thread_local std::vector<Vec4> poly, scratch;
    static thread_local std::vector<Vec2> win;
    poly.assign(corners, corners + count);
    clip(poly, scratch, [](const Vec4& v) { return v.z + v.w; });                      // near
    clip(poly, scratch, [](const Vec4& v) { return v.w * (1 - kFarMargin) - v.z; });   // far
    if (poly.size() < 3) return;
    win.clear();
    float yLo = 1e30f, yHi = -1e30f, xLo = 1e30f, xHi = -1e30f;
    for (const Vec4& v : poly) {
        if (!(v.w > 0)) return;
        const Vec2 p((v.x / v.w * 0.5f + 0.5f) * float(width_), (v.y / v.w * 0.5f + 0.5f) * float(height_));
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        win.push_back(p);
        yLo = std::min(yLo, p.y);
        yHi = std::max(yHi, p.y);
        xLo = std::min(xLo, p.x);
        xHi = std::max(xHi, p.x);
    }
    // Too small to hold a band's worth anywhere.
    if (yHi - yLo < kBand + 2 * kPixelMargin || xHi - xLo < kNarrowest + 2 * kPixelMargin) return;
    // The polygon's extent along a horizontal line (empty: lo > hi), from its edges' slopes
    // worked out once.
    struct Edge { float y0, y1, x0, slope, xMin, xMax; };
    static thread_local std::vector<Edge> edges;
    edges.clear();
    for (size_t i = 0; i < win.size(); ++i) {
        const Vec2& a = win[i];
        const Vec2& b = win[(i + 1) % win.size()];
        edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y), a.x, a.y == b.y ? 0.0f : (b.x - a.x) / (b.y - a.y), std::min(a.x, b.x),
                         std::max(a.x, b.x)});
        if (a.y != b.y) edges.back().x0 = a.x - a.y * edges.back().slope;   // x where the edge's line meets y = 0
    }
    auto along = [&](float y, float& lo, float& hi) {
        lo = 1e30f;
        hi = -1e30f;
        for (const Edge& e : edges) {
            if (y < e.y0 || y > e.y1) continue;
            if (e.y0 == e.y1) {   // an edge along the line itself
                lo = std::min(lo, e.xMin);
                hi = std::max(hi, e.xMax);
                continue;
            }
            const float x = std::clamp(e.x0 + y * e.slope, e.xMin, e.xMax);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    };
    const int first = std::max(0, int(std::floor(yLo / kBand))), last = std::min(bands_ - 1, int(std::floor(yHi / kBand)));
    for (int band = first; band <= last; ++band) {
        // The band's pixels, with a pixel to spare above and below.
        const float y0 = float(band * kBand) - kPixelMargin, y1 = float(std::min((band + 1) * kBand, height_)) + kPixelMargin;
        if (y0 < yLo || y1 > yHi) continue;
        // A convex polygon holds a rectangle of the band when it holds its top and bottom edges.
        float lo0, hi0, lo1, hi1;
        along(y0, lo0, hi0);
        along(y1, lo1, hi1);
        const float lo = std::max(std::max(lo0, lo1) + kPixelMargin, 0.0f);
        const float hi = std::min(std::min(hi0, hi1) - kPixelMargin, float(width_));
        if (std::ceil(lo) < std::floor(hi)) covered_[size_t(band)].push_back({int(std::ceil(lo)), int(std::floor(hi))});
    }
}

std::vector<ScreenCover::Rect> ScreenCover::gaps() const {
    std::vector<Rect> out;
    std::vector<std::pair<int, int>> row, above;   // this band's gaps, x0 .. x1
    std::vector<Stretch> sorted;
    size_t openFrom = 0;                            // the rectangles the band above may grow
    for (int band = 0; band < bands_; ++band) {
        // The band's covered stretches joined, each at least kNarrowest wide; the rest is gap.
        sorted = covered_[size_t(band)];
        std::sort(sorted.begin(), sorted.end(), [](const Stretch& a, const Stretch& b) { return a.lo < b.lo; });
        row.clear();
        int x = 0;
        for (size_t next = 0; next < sorted.size();) {
            int lo = sorted[next].lo, hi = sorted[next].hi;
            for (++next; next < sorted.size() && sorted[next].lo <= hi; ++next) hi = std::max(hi, sorted[next].hi);
            if (hi - lo < kNarrowest) continue;
            if (lo > x) row.emplace_back(x, lo);
            x = std::max(x, hi);
        }
        if (x < width_) row.emplace_back(x, width_);
        const int y = band * kBand, h = std::min(kBand, height_ - y);
        if (row == above) {
            for (size_t i = openFrom; i < out.size(); ++i) out[i].h += h;
        } else {
            openFrom = out.size();
            for (auto [x0, x1] : row) out.push_back({x0, y, x1 - x0, h});
        }
        above.swap(row);
    }
    return out;
}

long ScreenCover::sparedPixels() const {
    long gap = 0;
    for (const Rect& r : gaps()) gap += long(r.w) * long(r.h);
    return long(width_) * long(height_) - gap;
}

} // namespace engine::render
