#pragma once
// Drawing offscreen and reading the picture back, for the render tests: the SDL platform on the
// offscreen video driver, and the last frame through a screenshot file decoded to RGBA.
#include "engine/core/math.h"
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <stb_image.h>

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

inline void expectNear(Rgb got, Rgb want, int tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// A width x height window on the offscreen driver (unless the environment names another); null
// where no OpenGL 3.3 context can be made, so the suite can skip.
inline std::unique_ptr<engine::Platform> makeOffscreenPlatform(int width, int height) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<engine::Platform> platform = engine::makeSdlPlatform();
    engine::PlatformConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    if (!platform->init(cfg)) platform.reset();
    return platform;
}

// The frame last drawn, through a screenshot file "<name>_<pid>.png" in the temporary folder
// (removed again). Empty when the screenshot failed (which fails the test).
inline Picture readBack(engine::Platform& platform, const std::string& name) {
    auto file = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(platform.saveScreenshot(file.string()));
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &n, 4);
    if (data) p.px.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
    stbi_image_free(data);
    std::filesystem::remove(file);
    return p;
}

} // namespace test_support
