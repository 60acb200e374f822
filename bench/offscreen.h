#pragma once
// The offscreen window the drawing benchmarks render into: SDL's offscreen video driver (unless
// the caller chose another), no vsync so a frame costs what it costs.
#include "engine/platform/platform.h"

#include <cstdlib>
#include <memory>

namespace bench {

// Null when no GL context could be made; the caller skips its benchmark then. gles: a phone's
// OpenGL ES 3.0 context instead of the desktop's 3.3 core.
inline std::unique_ptr<engine::Platform> makeOffscreenPlatform(bool gles = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto made = engine::makeSdlPlatform();
    engine::PlatformConfig cfg;
    cfg.vsync = false;
    cfg.gles = gles;
    cfg.keepFrames = std::getenv("ONCOMING_BENCH_SHOT") != nullptr;  // pictures cost a copy per frame
    if (!made->init(cfg)) made.reset();
    return made;
}

} // namespace bench
