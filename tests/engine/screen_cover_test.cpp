// The parts of the window one opaque face surely paints, for faces in front of the camera,
// beyond the far plane, behind it, crossing the near plane, too small, and two side by side.
#include "engine/render/screen_cover.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::render {
namespace {

constexpr int kW = 256, kH = 64;   // four bands

// A camera at the origin looking along +z (the game's left-handed frame), 60° high.
Mat4 viewProj() {
    return glm::perspectiveLH_NO(glm::radians(60.0f), float(kW) / float(kH), 0.3f, 1000.0f) *
           glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
}

using Face = std::vector<Vec3>;

// The gaps left by the faces, as "x,y,w,h" joined by spaces.
std::string gapsAfter(const std::vector<Face>& faces) {
    ScreenCover cover;
    cover.reset(kW, kH);
    for (const Face& f : faces) {
        std::vector<Vec4> clip;
        for (const Vec3& c : f) clip.push_back(viewProj() * Vec4(c, 1));
        cover.addFace(clip.data(), int(clip.size()));
    }
    std::string out;
    long gap = 0;
    for (const ScreenCover::Rect& r : cover.gaps()) {
        out += (out.empty() ? "" : " ") + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
        gap += long(r.w) * long(r.h);
    }
    EXPECT_EQ(cover.sparedPixels(), long(kW) * kH - gap);
    return out;
}

// An upright wall at depth z from x0 to x1, far higher than the view.
Face wall(float x0, float x1, float z) { return {{x0, -100, z}, {x0, 100, z}, {x1, 100, z}, {x1, -100, z}}; }

TEST(ScreenCover, LeavesGapsWhereNoFaceSurelyPaints) {
    const std::string whole = "0,0,256,64";
    struct Case { const char* what; std::vector<Face> faces; std::string gaps; };
    const Case cases[] = {
        {"nothing", {}, whole},
        {"a wall across the whole view", {wall(-100, 100, 10)}, ""},
        {"beyond the far plane", {{{-1e5f, -1e5f, 2000}, {-1e5f, 1e5f, 2000}, {1e5f, 1e5f, 2000}, {1e5f, -1e5f, 2000}}}, whole},
        {"behind the camera", {wall(-100, 100, -10)}, whole},
        {"a sign a few pixels wide", {wall(-0.05f, 0.05f, 10)}, whole},
        // Its left edge is at x = 128: the pixels there and one beside them stay in the gap.
        {"the right half", {wall(0, 100, 10)}, "0,0,129,64"},
        // Two walls meeting at the middle: each leaves a pixel to spare at the seam.
        {"two halves side by side", {wall(-100, 0, 10), wall(0, 100, 10)}, "127,0,2,64"},
        // A road from behind the camera out ahead, below the eye: the part in front of the near
        // plane counts, in the bands below the horizon (the middle of the window) but the one
        // just below it, where the road narrows toward the far end.
        {"a road crossing the near plane", {{{-30, -2, -50}, {-30, -2, 400}, {30, -2, 400}, {30, -2, -50}}}, "0,16,256,48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gapsAfter(c.faces), c.gaps);
    }
}

} // namespace
} // namespace engine::render
