#pragma once
// Drawing offscreen and reading the picture back, for the render tests: the SDL platform on the
// offscreen video driver, and the last frame through a screenshot file decoded to RGBA.
#include "engine/core/math.h"
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace test_support {

struct Rgb { int r, g, b; };

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA rows, top first
    Rgb at(int x, int y) const {
        const unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb at(const engine::Vec3& screen) const { return at(int(screen.x), int(screen.y)); }
};

// Pixels whose largest colour channel differs by more than `tolerance`; every pixel when the
// sizes differ.
inline long differingPixels(const Picture& a, const Picture& b, int tolerance) {
    if (a.w != b.w || a.h != b.h) return long(std::max(a.w * a.h, b.w * b.h));
    long n = 0;
    for (size_t i = 0; i + 3 < a.px.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.px[i + k]) - int(b.px[i + k])));
        n += d > tolerance;
    }
    return n;
}

inline void expectNear(Rgb got, Rgb want, int tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// The two contexts the game draws with: the desktop's 3.3 core and a phone's ES 3.0. Render
// tests run on each (INSTANTIATE_TEST_SUITE_P(Contexts, Suite, kGlContexts, contextName)).
enum class GlContext { Core, Es };
inline const auto kGlContexts = ::testing::Values(GlContext::Core, GlContext::Es);
inline std::string contextName(const ::testing::TestParamInfo<GlContext>& info) {
    return info.param == GlContext::Es ? "Es" : "Core";
}

// A width x height window on the offscreen driver (unless the environment names another); null
// where no such context can be made, so the suite can skip.
inline std::unique_ptr<engine::Platform> makeOffscreenPlatform(int width, int height, GlContext context = GlContext::Core) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<engine::Platform> platform = engine::makeSdlPlatform();
    engine::PlatformConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    cfg.gles = context == GlContext::Es;
    if (!platform->init(cfg)) platform.reset();
    return platform;
}

// One window per context for a parameterised suite, made on first use and kept until the suite
// ends (release()); null where that context cannot be made.
class ContextWindows {
public:
    ContextWindows(int width, int height) : width_(width), height_(height) {}
    engine::Platform* get(GlContext context) {
        const size_t i = size_t(context);
        if (!tried_[i]) {
            tried_[i] = true;
            platforms_[i] = makeOffscreenPlatform(width_, height_, context);
        }
        return platforms_[i].get();
    }
    void release() {
        for (size_t i = 0; i < 2; ++i) {
            platforms_[i].reset();
            tried_[i] = false;
        }
    }

private:
    int width_, height_;
    std::unique_ptr<engine::Platform> platforms_[2];
    bool tried_[2] = {};
};

// A PNG decoded to RGBA; empty when it cannot be read.
inline Picture loadPicture(const std::string& file) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
    if (data) p.px.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
    else p.w = p.h = 0;
    stbi_image_free(data);
    return p;
}

// The frame last drawn, through a screenshot file "<name>_<pid>.png" in the temporary folder
// (removed again). Empty when the screenshot failed (which fails the test).
inline Picture readBack(engine::Platform& platform, const std::string& name) {
    auto file = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(platform.saveScreenshot(file.string()));
    Picture p = loadPicture(file.string());
    std::filesystem::remove(file);
    return p;
}

} // namespace test_support
