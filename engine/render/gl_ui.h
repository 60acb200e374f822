#pragma once
// The UI pass: coloured rectangles, sprites and text, in window pixels, drawn in item order.
// Consecutive quads that share a texture go out in one draw call.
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
    // Returns the number of quads drawn.
    int draw(const std::vector<UiItem>& items, int width, int height, TextureCache& textures);

private:
    struct Vertex { float x, y, u, v, r, g, b, a, mode; };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c, float mode);
    void use(GLuint texture);
    void flush();
    GLuint pageTexture(int page);

    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint current_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<TextQuad> glyphs_;
    struct Page { GLuint texture = 0; int version = -1; };
    std::vector<Page> pages_;
    int quads_ = 0;
};

} // namespace engine::render
