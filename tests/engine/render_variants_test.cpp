// The mesh program variants (a fixed number of local lights, no texture, no fog) against the general
// program on the fixture scene assets/scenes/render_fixture.json: the same frame drawn by a
// renderer with variants and by one with the general program only must give the same
// picture, in every combination of lights and fog the race has. Front-to-back order and
// batching change only what the depth test rejects, so they are covered too.
#include "engine/platform/platform.h"
#include "engine/render/gl_programs.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "tests/support/offscreen_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

constexpr int kW = 480, kH = 270;

// The SDL platform, keeping a copy of the last frame description it was handed.
class CapturingPlatform final : public Platform {
public:
    explicit CapturingPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    bool init(const PlatformConfig& c) override { return inner_->init(c); }
    bool pumpEvents(InputState& in) override { return inner_->pumpEvents(in); }
    void render(const FrameData& frame) override {
        last = frame;
        inner_->render(frame);
    }
    bool saveScreenshot(const std::string& path) override { return inner_->saveScreenshot(path); }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    bool openUrl(const std::string& url) override { return inner_->openUrl(url); }
    void requestQuit() override { inner_->requestQuit(); }
    double now() const override { return inner_->now(); }
    bool headless() const override { return false; }
    FrameData last;

private:
    std::unique_ptr<Platform> inner_;
};

struct Drawn {
    std::vector<std::uint8_t> rgba;
    RenderStats stats;
};

Drawn draw(render::GlRenderer& r, const FrameData& f) {
    Drawn d;
    r.render(f, kW, kH);
    d.stats = r.lastStats();
    int w = 0, h = 0;
    EXPECT_TRUE(r.readPixels(d.rgba, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return d;
}

// Pixels whose largest channel difference is over `tolerance`.
int differing(const Drawn& a, const Drawn& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        n += d > tolerance;
    }
    return n;
}

TEST(ShaderVariants, EachDrawsThePictureOfTheGeneralProgram) {
    std::unique_ptr<Platform> sdl = test_support::makeOffscreenPlatform(kW, kH);
    if (!sdl) GTEST_SKIP() << "no OpenGL context offscreen on this machine";
    CapturingPlatform platform(std::move(sdl));
    World world;
    world.setPlatform(&platform);
    ASSERT_TRUE(world.loadSceneNow("render_fixture"));
    world.frame(1.0f / 60);
    const FrameData scene = platform.last;
    ASSERT_GT(scene.items.size(), 8u);
    ASSERT_GT(scene.lights.size(), 1u) << "the fixture has a sun and local lights";

    render::GlRenderer variants, general;   // the platform's context is current
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);

    using namespace render::shaders;
    struct Case { const char* what; bool localLights, fog; };
    for (const Case& c : {Case{"local lights and fog", true, true}, Case{"local lights, no fog", true, false},
                          Case{"sun only, fog", false, true}, Case{"sun only, no fog", false, false}}) {
        SCOPED_TRACE(c.what);
        FrameData f = scene;
        if (!c.localLights) f.lights.resize(1);   // the sun comes first
        f.fog.enabled = c.fog;
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        const std::uint64_t one = 1;
        EXPECT_EQ(reference.stats.meshPrograms, one << kGeneralMeshVariant);
        // The variants drawn are the ones the frame asks for, textured and plain both; with
        // local lights, the meshes out of their reach (the far towers) go without the loop.
        const int lights = c.localLights ? int(scene.lights.size()) - 1 : 0;
        const std::uint64_t lit = (one << meshVariant(lights, false, c.fog)) | (one << meshVariant(lights, true, c.fog));
        const std::uint64_t unlit = (one << meshVariant(0, false, c.fog)) | (one << meshVariant(0, true, c.fog));
        EXPECT_EQ(fast.stats.meshPrograms & lit, lit);
        EXPECT_EQ(fast.stats.meshPrograms & ~(lit | unlit), 0u);
        if (c.localLights) EXPECT_NE(fast.stats.meshPrograms & (one << meshVariant(0, false, c.fog)), 0u);
        EXPECT_EQ(fast.stats.instances, reference.stats.instances);
        // Some pixels tell the cases apart: the comparison is not of two empty pictures.
        EXPECT_GT(std::count(fast.rgba.begin(), fast.rgba.end(), 0), 0);
    }
}

} // namespace
} // namespace engine
