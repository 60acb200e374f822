#pragma once
// The offscreen window the drawing benchmarks render into: SDL's offscreen video driver (unless
// the caller chose another), no vsync so a frame costs what it costs.
#include "engine/platform/platform.h"

#include <cstdlib>
#include <memory>

namespace bench {

// Null when no GL context could be made; the caller skips its benchmark then.
inline std::unique_ptr<engine::Platform> makeOffscreenPlatform() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto made = engine::makeSdlPlatform();
    engine::PlatformConfig cfg;
    cfg.vsync = false;
    if (!made->init(cfg)) made.reset();
    return made;
}

} // namespace bench
