/*
 * Turns UI items into batches of vertices and draws them blended over the picture already there.
 * draw sets the GL state and walks the items in order; for each quad it calls use to choose
 * texture and sampling, then quad or coveredQuad, which get the vertex list to append to from
 * batchFor. flush uploads what is pending and issues one draw call per non-empty batch, at the end
 * and also whenever a glyph page has to change first. init must have succeeded, in the same GL
 * context, before draw is called.
 */
#include "engine/render/gl_ui.h"

#include "engine/render/gl_programs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::render {

// The context must still be current here. Names left at 0, as when init never ran, are ignored by
// the delete calls.
GlUi::~GlUi() {
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteSamplers(1, &magnified_);
}

bool GlUi::init() {
    if (!shader_.build("ui", shaders::kUiVertex, shaders::kUiFragment)) return false;
    // Without its plain program (logged) the UI draws plain colours with the white texture.
    plain_.build("ui plain", shaders::kUiVertex, shaders::kUiFragment, "#define PLAIN\n");
    // The sprites' own wrap mode, linear both ways: what their mipmapped filter does when
    // magnifying.
    glGenSamplers(1, &magnified_);
    glSamplerParameteri(magnified_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnified_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnified_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(magnified_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Nine floats make 36 bytes: position at 0, texture coordinates at 8, colour at 16, mode at
    // 32. The vertex array remembers vbo_ with these offsets, so flush can refill that buffer
    // without setting them again; a change to Vertex must be matched here.
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glBindVertexArray(0);
    return true;
}

// Two triangles, a-b-e and a-e-d, share the diagonal from (x0, y0) to (x1, y1). The box is sorted
// with min and max because a rect of negative width or height gives x1 < x0 or y1 < y0, and the
// overlap test in batchFor needs ordered edges.
void GlUi::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c, float mode) {
    Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a, mode}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a, mode};
    Vertex d{x0, y1, u0, v1, c.r, c.g, c.b, c.a, mode}, e{x1, y1, u1, v1, c.r, c.g, c.b, c.a, mode};
    std::vector<Vertex>& out = batchFor({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    out.insert(out.end(), {a, b, e, a, e, d});
    ++quads_;
}

void GlUi::coveredQuad(const UiRect& r, const TextureCache::Texture& t, const Color& c) {
    // Each piece takes the place and texture coordinates the whole quad has there, so every
    // pixel inside it samples as the whole quad would; corners on the texture's edges take the
    // quad's own edges exactly.
    const float w = float(t.width), h = float(t.height);
    std::vector<Vertex>& out = batchFor({std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::max(r.x, r.x + r.w), std::max(r.y, r.y + r.h)});
    for (const TextureCover::Piece& p : t.cover->pieces) {
        Vertex v[6];
        // Texture y runs upwards and window y downwards, so y is flipped: on a texture 64 high, a
        // corner at 16 has v = 0.25 and lies at r.y + 0.75 * r.h. A piece may have at most six
        // corners, the size of v.
        for (int k = 0; k < p.corners; ++k) {
            const float u = p.x[k] / w, tv = p.y[k] / h;
            const float x = p.x[k] == 0 ? r.x : p.x[k] == w ? r.x + r.w : r.x + r.w * u;
            const float y = p.y[k] == h ? r.y : p.y[k] == 0 ? r.y + r.h : r.y + r.h * ((h - p.y[k]) / h);
            v[k] = {x, y, u, tv, c.r, c.g, c.b, c.a, 0};
        }
        // A fan around the first corner, which needs convex pieces: five corners give three
        // triangles.
        for (int k = 1; k + 1 < p.corners; ++k) out.insert(out.end(), {v[0], v[k], v[k + 1]});
    }
    ++quads_;
    ++coveredQuads_;
}

std::vector<GlUi::Vertex>& GlUi::batchFor(const Box& box) {
    // The earliest such batch: later quads then find their own kind past it more often. At
    // most this many quads are looked at; past them the quad stays where it is found.
    constexpr int kLooks = 256;
    int looks = 0;
    size_t target = open_;
    // Walks from the newest batch back. A batch of the same kind becomes the target before its own
    // boxes are tested, since appending to it still paints after them; an overlap there only bars
    // going further back. With batches plain, text, and a new plain quad clear of the text, the
    // quad joins the first batch. If it touches a glyph's area, it opens a third. Boxes that
    // merely share an edge do not overlap. With variants off, only the newest batch is considered.
    for (size_t j = open_; j-- > 0;) {
        const Batch& b = batches_[j];
        if (b.texture == current_ && b.sampling == sampling_) target = j;
        if (!variants_) break;
        looks += int(b.boxes.size());
        const bool overlaps = looks > kLooks || std::any_of(b.boxes.begin(), b.boxes.end(), [&](const Box& o) {
            return box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1;
        });
        if (overlaps) break;
    }
    if (target == open_) {
        // Slots past open_ are left from earlier flushes and reused with their vectors' capacity.
        // Growing batches_ may move them all, so a returned reference holds only until the next
        // call.
        if (open_ == batches_.size()) batches_.emplace_back();
        Batch& b = batches_[open_++];
        b.texture = current_;
        b.sampling = sampling_;
        b.vertices.clear();
        b.boxes.clear();
    }
    batches_[target].boxes.push_back(box);
    return batches_[target].vertices;
}

void GlUi::use(GLuint texture, Sampling sampling) {
    // The fallback must come before the texture is zeroed: without the plain program, the quad
    // still needs its texture bound.
    if (sampling == Sampling::Plain && !plain_.valid()) sampling = Sampling::Own;  // texture is white
    if (sampling == Sampling::Plain) texture = 0;  // any plain quad joins the batch
    current_ = texture;
    sampling_ = sampling;
}

void GlUi::flush() {
    upload_.clear();
    for (size_t j = 0; j < open_; ++j) upload_.insert(upload_.end(), batches_[j].vertices.begin(), batches_[j].vertices.end());
    if (!upload_.empty())
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(), GL_STREAM_DRAW);
    // Batches lie end to end in the upload, so each starts where the last ended: with 12 and 6
    // vertices, the draws start at 0 and 12.
    GLint first = 0;
    for (size_t j = 0; j < open_; ++j) {
        const Batch& b = batches_[j];
        if (b.vertices.empty()) continue;
        const GlShader* program = b.sampling == Sampling::Plain ? &plain_ : &shader_;
        if (program != bound_) {
            program->use();
            bound_ = program;
        }
        if (b.sampling != Sampling::Plain) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glBindSampler(0, b.sampling == Sampling::Magnified ? magnified_ : 0);
        }
        samplings_ |= 1u << unsigned(b.sampling);
        glDrawArrays(GL_TRIANGLES, first, GLsizei(b.vertices.size()));
        first += GLint(b.vertices.size());
        ++batchesDrawn_;
    }
    open_ = 0;
}

GLuint GlUi::pageTexture(int index) {
    const auto& pages = atlasPages();
    // Creates textures for new atlas pages without contents; their version of -1 differs from the
    // atlas page's, which triggers the first upload below.
    while (pages_.size() < pages.size()) {
        Page p;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasPageSize, kAtlasPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // Glyphs are drawn at their rasterised size, so nearest keeps them sharp.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pages_.push_back(p);
    }
    Page& p = pages_[size_t(index)];
    const AtlasPage& src = *pages[size_t(index)];
    if (p.version != src.version) {
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // Rows are packed one byte per pixel, with no padding to GL's default four-byte alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasPageSize, kAtlasPageSize, GL_RED, GL_UNSIGNED_BYTE, src.alpha.data());
        p.version = src.version;
    }
    return p.texture;
}

int GlUi::draw(const std::vector<UiItem>& items, size_t from, int width, int height, TextureCache& textures) {
    quads_ = 0;
    coveredQuads_ = 0;
    batchesDrawn_ = 0;
    twoChannelQuads_ = 0;
    samplings_ = 0;
    open_ = 0;
    if (from >= items.size()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the target keeps its coverage: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const GlShader* program : {&plain_, &shader_}) {
        if (!program->valid()) continue;
        program->use();
        glUniform2f(program->uniform("uScreen"), float(width), float(height));
        glUniform1i(program->uniform("uTex"), 0);
    }
    // True because shader_ comes last in the loop above; flush skips use() for the program
    // recorded here, so the two must agree.
    bound_ = &shader_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    current_ = 0;
    sampling_ = Sampling::Own;
    for (size_t i = from; i < items.size(); ++i) {
        const UiItem& item = items[i];
        const UiRect& r = item.rect;
        if (item.kind == UiItem::Kind::Image) {
            const TextureCache::Texture& t = textures.sprite(item.sprite, false);
            Sampling sampling = Sampling::Own;
            // Both sides must reach the texture's size: a 64x64 sprite drawn at 100x40 is shrunk
            // in height and keeps its own sampling. abs lets mirrored rects qualify.
            if (variants_ && item.sprite.empty()) sampling = Sampling::Plain;
            else if (variants_ && std::abs(r.w) >= float(t.width) && std::abs(r.h) >= float(t.height)) sampling = Sampling::Magnified;
            use(sampling == Sampling::Own ? textures.sprite(item.sprite, true).id : t.id, sampling);
            const Color colour{item.color.r * t.colour[0], item.color.g * t.colour[1], item.color.b * t.colour[2], item.color.a};
            twoChannelQuads_ += t.twoChannels;
            // Images are stored bottom row first: the rect's top takes v = 1.
            if (sampling == Sampling::Magnified && t.cover) {
                coveredQuad(r, t, colour);
            } else {
                quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 1, 1, 0, colour, 0);
            }
        } else {
            glyphs_.clear();
            layoutText(item.text, item.fontSize, item.bold, item.align, r, glyphs_);
            for (const TextQuad& g : glyphs_) {
                // A page upload must not change a texture pending batches still use: they go first.
                if (size_t(g.page) >= pages_.size() || pages_[size_t(g.page)].version != atlasPages()[size_t(g.page)]->version) {
                    flush();
                    pageTexture(g.page);
                }
                use(pages_[size_t(g.page)].texture, Sampling::Own);
                quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, item.color, 1);
            }
        }
    }
    flush();
    // A bound sampler overrides the texture's own parameters, so leaving one would affect later
    // drawing on unit 0.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return quads_;
}

} // namespace engine::render
