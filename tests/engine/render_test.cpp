// The GL pipeline end to end, drawn offscreen (SDL_VIDEODRIVER=offscreen) and read back through
// a screenshot. Where no GL context can be made the tests skip.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_shader.h"
#include "tests/support/offscreen_render.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr int kW = 320, kH = 180;

using test_support::expectNear;
using test_support::Picture;
using test_support::Rgb;

class RenderTest : public ::testing::TestWithParam<test_support::GlContext> {
protected:
    static void TearDownTestSuite() { windows_.release(); }
    void SetUp() override {
        platform_ = windows_.get(GetParam());
        if (!platform_) GTEST_SKIP() << "no such OpenGL context offscreen on this machine";
    }
    void TearDown() override {
        if (platform_) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL call or value this context does not have";
        }
    }

    static CameraData camera() {
        CameraData c;
        c.position = {0, 0, -10};   // looking along +z, y up
        c.clearWithSky = false;
        c.clearColor = {0, 0, 0, 1};
        return c;
    }
    static DrawItem box(const MeshDesc* mesh, Vec3 at, Color color, bool unlit = true) {
        DrawItem d;
        d.mesh = mesh;
        d.model = glm::translate(Mat4(1), at);
        d.material.color = color;
        d.material.unlit = unlit;
        return d;
    }
    Picture draw(const FrameData& frame) {
        platform_->render(frame);
        return test_support::readBack(*platform_, "render_test");
    }
    // Pixel of a world point seen by camera() (vertical fov 60°, square pixels).
    static glm::ivec2 project(Vec3 p) {
        Vec3 v = p - camera().position;
        float t = std::tan(30 * math::kDeg2Rad);
        float nx = v.x / v.z / (t * float(kW) / float(kH)), ny = v.y / v.z / t;
        return {int((nx * 0.5f + 0.5f) * kW), int((0.5f - ny * 0.5f) * kH)};
    }
    static test_support::ContextWindows windows_;
    Platform* platform_ = nullptr;
    MeshDesc cube_;
};
test_support::ContextWindows RenderTest::windows_(kW, kH);
INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, test_support::kGlContexts, test_support::contextName);

// +x is on the right of the screen when looking along +z: the left-handed frame.
TEST_P(RenderTest, BoxAtNegativeXLandsOnTheLeft) {
    FrameData f;
    f.cameras.push_back(camera());
    f.items.push_back(box(&cube_, {-3, 0, 0}, {1, 0, 0, 1}));
    f.items.push_back(box(&cube_, {3, 0, 0}, {0, 0, 1, 1}));
    Picture p = draw(f);
    ASSERT_EQ(p.w, kW);
    long redX = 0, redN = 0, blueX = 0, blueN = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgb c = p.at(x, y);
            if (c.r > 200 && c.b < 50) { redX += x; ++redN; }
            if (c.b > 200 && c.r < 50) { blueX += x; ++blueN; }
        }
    ASSERT_GT(redN, 0);
    ASSERT_GT(blueN, 0);
    EXPECT_LT(redX / redN, kW / 2);
    EXPECT_GT(blueX / blueN, kW / 2);
    // Right above the centre of its projected position.
    EXPECT_NEAR(double(redX) / double(redN), project({-3, 0, 0}).x, 3);
}

// A renderer's shape changed where it lies (the same description, new values) is drawn as a
// fresh description with those values would be, and going back draws the first shape again.
TEST_P(RenderTest, AShapeChangedInPlaceIsDrawnAsItIsNow) {
    auto lit = [&](const MeshDesc& mesh, bool smooth) {
        FrameData f;
        f.cameras.push_back(camera());
        f.items.push_back(box(&mesh, {0, 0, 0}, {1, 0, 0, 1}, false));
        f.items.back().material.smooth = smooth;
        f.lights.push_back({});   // the sun straight down: round shapes shade across
        const Picture p = draw(f);
        std::vector<int> reds;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) reds.push_back(p.at(x, y).r);
        return reds;
    };
    struct Step { Primitive primitive; Vec3 size; Vec3 offset; int segments; bool smooth; };
    const Step steps[] = {
        {Primitive::Box, {1, 1, 1}, {0, 0, 0}, 12, false},
        {Primitive::Box, {3, 1, 1}, {0, 0, 0}, 12, false},
        {Primitive::Box, {3, 1, 1}, {0, 1, 0}, 12, false},
        {Primitive::Sphere, {3, 3, 3}, {0, 0, 0}, 12, false},
        {Primitive::Sphere, {3, 3, 3}, {0, 0, 0}, 12, true},
        {Primitive::Sphere, {3, 3, 3}, {0, 0, 0}, 5, true},
        {Primitive::Box, {1, 1, 1}, {0, 0, 0}, 12, false},
    };
    MeshDesc inPlace;
    for (const Step& s : steps) {
        SCOPED_TRACE(int(&s - steps));
        inPlace.primitive = s.primitive;
        inPlace.size = s.size;
        inPlace.offset = s.offset;
        inPlace.segments = s.segments;
        const auto fresh = std::make_unique<MeshDesc>(inPlace);
        const std::vector<int> now = lit(inPlace, s.smooth);
        EXPECT_EQ(now, lit(*fresh, s.smooth));
        EXPECT_GT(std::count_if(now.begin(), now.end(), [](int r) { return r > 0; }), 0);
    }
}

TEST_P(RenderTest, PaintedAndLitColoursReachThePicture) {
    FrameData f;
    f.cameras.push_back(camera());
    f.ambientIntensity = 0.25f;
    LightData sun;
    sun.direction = {0, 0, 1};   // straight onto the faces turned to the camera
    sun.intensity = 0.75f;
    f.lights.push_back(sun);
    f.items.push_back(box(&cube_, {-2.5f, 1, 0}, {0.2f, 0.6f, 0.9f, 1}));       // unlit paint
    f.items.push_back(box(&cube_, {2.5f, -1, 0}, {0.8f, 0.4f, 0.2f, 1}, false)); // lit: ambient + sun = 1
    DrawItem glow = box(&cube_, {0, 0, 0}, {0, 0, 0, 1}, false);
    glow.material.emission = {0, 0.5f, 0, 1};
    f.items.push_back(glow);
    Picture p = draw(f);
    glm::ivec2 a = project({-2.5f, 1, -0.5f}), b = project({2.5f, -1, -0.5f}), c = project({0, 0, -0.5f});
    expectNear(p.at(a.x, a.y), {51, 153, 230}, 3, "unlit paint");
    expectNear(p.at(b.x, b.y), {204, 102, 51}, 3, "lit front face");
    expectNear(p.at(c.x, c.y), {0, 128, 0}, 3, "emission on black");
}

TEST_P(RenderTest, MissingTextureDrawsMagentaAndLogsOnce) {
    log::Capture capture;
    FrameData f;
    f.cameras.push_back(camera());
    DrawItem d = box(&cube_, {0, 0, 0}, {1, 1, 1, 1});
    d.material.texture = "Textures/does_not_exist";
    f.items.push_back(d);
    Picture p = draw(f);
    draw(f);
    expectNear(p.at(kW / 2, kH / 2), {255, 0, 255}, 1, "fallback colour");
    int lines = 0;
    for (const auto& l : capture.lines()) lines += l.find("Textures/does_not_exist") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_P(RenderTest, TransparentItemsBlendOverOpaqueOnesWhateverTheOrder) {
    FrameData f;
    f.cameras.push_back(camera());
    MeshDesc quad;
    quad.primitive = Primitive::Quad;
    quad.size = {3, 3, 1};
    DrawItem glass = box(&quad, {0, 0, -2}, {1, 1, 1, 0.5f});
    glass.material.transparent = true;
    f.items.push_back(glass);                           // listed before the box behind it
    f.items.push_back(box(&cube_, {0, 0, 0}, {1, 0, 0, 1}));
    Picture p = draw(f);
    expectNear(p.at(kW / 2, kH / 2), {255, 128, 128}, 3, "glass over red");
    glm::ivec2 edge = project({1.2f, 0, -2});
    expectNear(p.at(edge.x, edge.y), {128, 128, 128}, 3, "glass over black");
}

// The soft disc takes its material's colour: black darkens what is under it (a blob shadow),
// a warm colour brightens it (a headlight beam, a lamp's pool), and both fade out at the rim.
TEST_P(RenderTest, SoftDiscTakesItsMaterialsColourAndFadesAtTheRim) {
    MeshDesc quad;
    quad.primitive = Primitive::Quad;
    quad.size = {3, 3, 1};
    const struct { Color disc; Color under; Rgb centre, rim; } cases[] = {
        {{1, 0.8f, 0.4f, 1}, {0, 0, 0, 1}, {255, 204, 102}, {0, 0, 0}},          // a pool of light on black
        {{0, 0, 0, 0.5f}, {1, 1, 1, 1}, {128, 128, 128}, {255, 255, 255}},      // a shadow on white
    };
    for (const auto& c : cases) {
        FrameData f;
        f.cameras.push_back(camera());
        DrawItem disc = box(&quad, {0, 0, -2}, c.disc);
        disc.material.transparent = true;
        disc.material.texture = "builtin:blob";
        f.items.push_back(disc);
        DrawItem back = box(&quad, {0, 0, 0}, c.under);
        back.model = glm::scale(back.model, Vec3(4, 4, 1));
        f.items.push_back(back);
        Picture p = draw(f);
        expectNear(p.at(kW / 2, kH / 2), c.centre, 4, "the disc's centre");
        const glm::ivec2 rim = project({1.45f, 0, -2});
        expectNear(p.at(rim.x, rim.y), c.rim, 4, "the rim shows what is under it");
    }
}

TEST_P(RenderTest, GreyToneMakesEveryPixelGrey) {
    FrameData f;
    CameraData cam = camera();
    cam.clearWithSky = true;
    cam.greyscale = true;
    f.cameras.push_back(cam);
    f.fog.enabled = true;
    f.fog.start = 5;
    f.fog.end = 30;
    f.sky.stars = 1;
    LightData sun;
    sun.direction = {0.3f, -1, 0.5f};
    f.lights.push_back(sun);
    Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.1f, 0.2f, 0.9f, 1}, {0.9f, 0.8f, 0.1f, 1}};
    for (int i = 0; i < 4; ++i) f.items.push_back(box(&cube_, {float(i) * 2 - 3, 0, float(i) * 3}, colours[i], i % 2 == 0));
    Picture p = draw(f);
    int notGrey = 0, distinct = 0, last = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgb c = p.at(x, y);
            notGrey += c.r != c.g || c.g != c.b;
            if (c.r != last) { ++distinct; last = c.r; }
        }
    EXPECT_EQ(notGrey, 0);
    EXPECT_GT(distinct, 10);  // a picture, not a flat fill
}

TEST_P(RenderTest, SkyRunsFromGroundThroughHorizonToZenith) {
    FrameData f;
    CameraData cam = camera();
    cam.clearWithSky = true;
    cam.fieldOfView = 120;
    f.cameras.push_back(cam);
    f.sky.zenith = {0, 0, 1, 1};
    f.sky.horizon = {1, 1, 1, 1};
    f.sky.ground = {0, 1, 0, 1};
    Picture p = draw(f);
    Rgb top = p.at(kW / 2, 0), middle = p.at(kW / 2, kH / 2), bottom = p.at(kW / 2, kH - 1);
    EXPECT_GT(top.b, top.r + 60);
    expectNear(middle, {255, 255, 255}, 30, "horizon");
    EXPECT_GT(bottom.g, bottom.r + 100);
}

// Wherever the camera stands and turns, the horizon lies level where its pitch puts it: the
// sky's direction under each pixel follows the camera's place, heading and pitch.
TEST_P(RenderTest, TheHorizonLiesWhereTheCamerasPitchPutsIt) {
    struct Case { Vec3 at; float yaw, pitch; };
    const Case cases[] = {{{0, 0, -10}, 0, 0}, {{30, 5, -40}, 70, 20}, {{-200, 2, 500}, -135, -12}};
    for (const Case& c : cases) {
        FrameData f;
        CameraData cam = camera();
        cam.clearWithSky = true;
        cam.position = c.at;
        cam.rotation = glm::angleAxis(glm::radians(c.yaw), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-c.pitch), Vec3(1, 0, 0));
        f.cameras.push_back(cam);
        f.sky.zenith = {0, 0, 1, 1};
        f.sky.horizon = {1, 1, 1, 1};
        f.sky.ground = {0, 1, 0, 1};
        Picture p = draw(f);
        const float focal = float(kH) * 0.5f / std::tan(glm::radians(cam.fieldOfView) * 0.5f);
        const int row = int(std::lround(float(kH) * 0.5f + focal * std::tan(glm::radians(c.pitch))));
        const std::string where = "yaw " + std::to_string(c.yaw) + ", pitch " + std::to_string(c.pitch);
        for (int x : {kW / 5, kW / 2, kW * 4 / 5}) {
            Rgb above = p.at(x, row - 12), level = p.at(x, row), below = p.at(x, row + 6);
            EXPECT_GT(above.b, above.g + 30) << where;
            EXPECT_EQ(above.r, above.g) << where;
            expectNear(level, {255, 255, 255}, 40, where.c_str());
            EXPECT_GT(below.g, below.b + 40) << where;
            EXPECT_EQ(below.r, below.b) << where;
        }
    }
}

TEST_P(RenderTest, TextAndImagesDrawInsideTheirRects) {
    FrameData f;
    f.cameras.push_back(camera());
    UiItem panel;
    panel.rect = {10, 10, 60, 40};
    panel.color = {0, 1, 0, 1};
    f.ui.push_back(panel);
    UiItem label;
    label.kind = UiItem::Kind::Text;
    label.rect = {100, 100, 200, 60};
    label.text = "Счёт 42 Score";
    label.fontSize = 20;
    label.align = TextAlign::UpperLeft;
    f.ui.push_back(label);
    Picture p = draw(f);
    expectNear(p.at(40, 30), {0, 255, 0}, 1, "panel");
    int inside = 0, outside = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (p.at(x, y).r < 128) continue;
            bool inRect = x >= 100 && x < 300 && y >= 100 && y < 160;
            bool inPanel = x >= 10 && x < 70 && y >= 10 && y < 50;
            if (inRect) ++inside; else if (!inPanel) ++outside;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}

// Frames go straight into the window where it has a depth buffer: what the window holds is
// the picture (a grey-tone scene with a sky, a sun and a UI over it, so every pass writes
// where it should), and the copy kept for screenshots is the same. Without keeping, no
// picture is handed out, not even an old one.
TEST_P(RenderTest, TheWindowHoldsThePictureAndTheKeptCopyIsTheSame) {
    FrameData f;
    CameraData cam = camera();
    cam.clearWithSky = true;
    f.cameras.push_back(cam);
    LightData sun;
    sun.direction = {0.3f, -1, 0.5f};
    f.lights.push_back(sun);
    f.items.push_back(box(&cube_, {-2, 0, 0}, {1, 0.2f, 0.1f, 1}, false));
    f.items.push_back(box(&cube_, {2, 0, 4}, {0.1f, 0.3f, 1, 1}, false));
    UiItem panel;
    panel.rect = {10, 10, 100, 40};
    panel.color = {0, 1, 0, 0.5f};
    f.ui.push_back(panel);

    render::GlRenderer r;   // the window's context is current
    ASSERT_TRUE(r.init());
    auto window = [&] {
        Picture p{kW, kH, std::vector<unsigned char>(size_t(kW) * kH * 4)};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.px.data());
        Picture top = p;   // GL's rows start at the bottom
        for (int y = 0; y < kH; ++y)
            std::copy_n(p.px.begin() + std::ptrdiff_t(size_t(kH - 1 - y) * kW * 4), kW * 4, top.px.begin() + std::ptrdiff_t(size_t(y) * kW * 4));
        return top;
    };
    auto kept = [&] {
        Picture p{0, 0, {}};
        EXPECT_TRUE(r.readPixels(p.px, p.w, p.h));
        return p;
    };
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey tone" : "colour");
        f.cameras[0].greyscale = grey;
        r.render(f, kW, kH);
        const Picture shown = window(), copy = kept();
        EXPECT_EQ(test_support::differingPixels(shown, copy, 0), 0);
        const Rgb ui = copy.at(60, 30);   // half green over the sky, in colour over a grey tone too
        EXPECT_GT(ui.g, std::max(ui.r, ui.b) + 40);
        const glm::ivec2 left = project({-2, 0, -0.5f});
        const Rgb c = copy.at(left.x, left.y);
        if (grey) EXPECT_TRUE(c.r == c.g && c.g == c.b);
        else EXPECT_GT(c.r, c.b + 60) << "the lit box, not the sky";
    }
    r.setKeepPicture(false);
    r.render(f, kW, kH);
    std::vector<std::uint8_t> none;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readPixels(none, w, h));
    r.setKeepPicture(true);
    r.render(f, kW, kH);
    EXPECT_TRUE(r.readPixels(none, w, h));
}

TEST_P(RenderTest, BrokenShaderLogsItsName) {
    log::Capture capture;
    render::GlShader s;
    EXPECT_FALSE(s.build("roadside-sign", "void main() { gl_Position = vec4(0.0); }", "void main() { this is not glsl; }"));
    EXPECT_TRUE(capture.contains("roadside-sign"));
    EXPECT_TRUE(capture.contains("fragment"));
}

} // namespace
} // namespace engine
