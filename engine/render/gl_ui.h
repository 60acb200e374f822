#pragma once
// The UI pass: coloured rectangles, sprites and text, in window pixels, drawn in item order.
// Quads that share a texture and a way of sampling it go out in one draw call: consecutive
// ones always, and with the cheaper ways on, a quad also joins an earlier batch of its kind
// when nothing drawn since then overlaps it (a panel's background and the next panel's one,
// their texts likewise), which leaves every pixel as the item order paints it. The frame's
// vertices go to the driver in one upload.
#include "engine/render/frame.h"
#include "engine/render/gl_caches.h"
#include "engine/render/gl_shader.h"
#include "engine/render/text_atlas.h"

#include <vector>

namespace engine::render {

class GlUi {
public:
    GlUi() = default;
    ~GlUi();
    GlUi(const GlUi&) = delete;
    GlUi& operator=(const GlUi&) = delete;
    bool init();
    // Draws items[from] onwards; returns the number of quads drawn.
    int draw(const std::vector<UiItem>& items, size_t from, int width, int height, TextureCache& textures);
    // Off: every quad samples its texture as the texture itself says (plain colours a white
    // one), the reference the cheaper ways are held to. On by default.
    void setVariants(bool on) { variants_ = on; }

    // How a batch's fragments get their colour. Plain: the vertex colour alone, no texture.
    // Magnified: a sprite drawn at its own size or larger, through a sampler without mipmaps
    // (the level of detail is at most 0 there, so the mipmapped one would read the same texels
    // the same way, after working out which level to take).
    enum class Sampling { Own, Plain, Magnified };
    // Bit s of the last frame's mask: some quad was drawn with Sampling s.
    unsigned lastSamplings() const { return samplings_; }
    // Magnified sprites of the last frame drawn as the pieces where their texture shows.
    int lastCoveredQuads() const { return coveredQuads_; }
    // The last frame's draw calls.
    int lastBatches() const { return batchesDrawn_; }
    // Sprites of the last frame drawn from a two-channel texture.
    int lastTwoChannelQuads() const { return twoChannelQuads_; }

private:
    struct Vertex { float x, y, u, v, r, g, b, a, mode; };
    // Where on the window a quad may paint (its corners' box).
    struct Box { float x0, y0, x1, y1; };
    struct Batch {
        GLuint texture = 0;
        Sampling sampling = Sampling::Own;
        std::vector<Vertex> vertices;
        std::vector<Box> boxes;
    };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c, float mode);
    void coveredQuad(const UiRect& r, const TextureCache::Texture& t, const Color& c);
    // The batch the next quad, painting `box`, goes to: the earliest one of its kind that no
    // later batch's quad overlaps, or a new one at the end.
    std::vector<Vertex>& batchFor(const Box& box);
    void use(GLuint texture, Sampling sampling);
    // Draws the pending batches in order and starts afresh.
    void flush();
    GLuint pageTexture(int page);

    GlShader shader_, plain_;
    GLuint vao_ = 0, vbo_ = 0, magnified_ = 0;
    GLuint current_ = 0;
    Sampling sampling_ = Sampling::Own;
    bool variants_ = true;
    unsigned samplings_ = 0;
    const GlShader* bound_ = nullptr;
    std::vector<Batch> batches_;   // pending, in drawing order; the first `open_` are in use
    size_t open_ = 0;
    std::vector<Vertex> upload_;
    std::vector<TextQuad> glyphs_;
    struct Page { GLuint texture = 0; int version = -1; };
    std::vector<Page> pages_;
    int quads_ = 0, coveredQuads_ = 0, batchesDrawn_ = 0, twoChannelQuads_ = 0;
};

} // namespace engine::render
