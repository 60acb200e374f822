#pragma once
// Draws a FrameData with OpenGL 3.3 core (needs a current context). Meshes are grouped by the
// program variant they need, shape and texture, and drawn instanced, nearest groups and
// nearest instances first so that the depth test spares the fragments behind them. The
// picture is drawn into the window when its framebuffer has a depth buffer (into a target of
// ours otherwise, copied to the window); the programs draw the grey tone themselves.
#include "engine/render/frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds shaders and built-in textures. False (logged) when a shader does not compile.
    bool init();
    // Draws the frame at the drawable size and copies it into the default framebuffer.
    void render(const FrameData& frame, int width, int height);
    // The last rendered picture, top row first. False before the first frame, and while
    // pictures are not kept.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Whether each frame's picture is kept for readPixels (on by default). Where frames are
    // drawn straight into the window, keeping them costs a full-screen copy per frame.
    void setKeepPicture(bool on);

    // Off: every mesh goes through the general program (each batch's instances addressed by
    // offset, not by base instance) and every UI quad samples its texture as the texture says,
    // the reference that the pixel tests hold the variants to. On by default.
    void setShaderVariants(bool on);

    using Stats = RenderStats;
    const Stats& lastStats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

} // namespace engine::render
