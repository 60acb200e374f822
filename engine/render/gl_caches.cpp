#include "engine/render/gl_caches.h"

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

namespace engine::render {
namespace {

void hashMix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
size_t floatBits(float f) {
    if (f == 0.0f) f = 0.0f;  // −0 and +0 are the same shape
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Level 0 only. A texture of one texel is complete with the mipmapped filter as it is.
TextureCache::Texture uploadTexture(const Image& img) {
    TextureCache::Texture t{0, img.width, img.height, img.width == 1 && img.height == 1,
                            findCover(img.width, img.height, img.rgba.data())};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// The driver builds the mipmaps (on a software rasteriser that means compiling its copy
// program the first time: worth sparing a first frame that needs none).
void makeMipmaps(TextureCache::Texture& t) {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    t.mipmapped = true;
}

} // namespace

std::shared_ptr<const TextureCover> findCover(int width, int height, const std::uint8_t* rgba) {
    constexpr int cell = TextureCover::kCell;
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    if (cols < 2 && rows < 2) return nullptr;
    auto visible = [&](int cx, int cy) {
        for (int y = cy * cell - 1; y <= std::min((cy + 1) * cell, height); ++y)
            for (int x = cx * cell - 1; x <= std::min((cx + 1) * cell, width); ++x) {
                const int wx = (x + width) % width, wy = (y + height) % height;
                if (rgba[(size_t(wy) * size_t(width) + size_t(wx)) * 4 + 3] != 0) return true;
            }
        return false;
    };
    // Row by row, runs of visible cells; a run that repeats the one just above it grows that
    // rectangle instead of starting its own.
    auto cover = std::make_shared<TextureCover>();
    std::map<std::pair<int, int>, size_t> open, next;   // run's columns -> its rectangle
    int clear = 0;
    for (int cy = 0; cy < rows; ++cy) {
        next.clear();
        for (int cx = 0; cx < cols;) {
            if (!visible(cx, cy)) { ++clear; ++cx; continue; }
            int end = cx + 1;
            while (end < cols && visible(end, cy)) ++end;
            const int y1 = std::min((cy + 1) * cell, height);
            auto above = open.find({cx, end});
            if (above != open.end()) {
                cover->rects[above->second].y1 = y1;
                next[{cx, end}] = above->second;
            } else {
                next[{cx, end}] = cover->rects.size();
                cover->rects.push_back({cx * cell, cy * cell, std::min(end * cell, width), y1});
            }
            cx = end;
        }
        open.swap(next);
    }
    // Splitting pays where much is clear and the pieces stay few.
    if (clear * 4 < cols * rows || cover->rects.size() > 4096) return nullptr;
    return cover;
}

size_t MeshCache::KeyHash::operator()(const Key& k) const {
    size_t h = size_t(k.desc.primitive);
    for (float f : {k.desc.size.x, k.desc.size.y, k.desc.size.z, k.desc.offset.x, k.desc.offset.y, k.desc.offset.z})
        hashMix(h, floatBits(f));
    hashMix(h, size_t(k.desc.segments));
    hashMix(h, size_t(k.desc.axis));
    hashMix(h, size_t(k.smooth));
    for (int v : {k.axis, k.count, k.first, k.last}) hashMix(h, size_t(v + 1));
    if (!k.desc.objPath.empty()) hashMix(h, std::hash<std::string>{}(k.desc.objPath));
    return h;
}

MeshCache::~MeshCache() {
    for (auto* map : {&meshes_, &pieces_})
        for (auto& [key, m] : *map) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
        }
}

MeshCache::Key MeshCache::keyOf(const MeshDesc& desc, bool smooth) {
    // Box-like shapes have flat faces whatever the material says; one copy serves both.
    bool round = desc.primitive == Primitive::Cylinder || desc.primitive == Primitive::Sphere ||
                 desc.primitive == Primitive::Obj;
    return Key{desc, smooth && round};
}

const GpuMesh& MeshCache::get(const MeshDesc& desc, bool smooth, GLuint instanceBuffer) {
    Key key = keyOf(desc, smooth);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    const MeshData data = buildMesh(desc, key.smooth);
    return upload(std::move(key), data, instanceBuffer);
}

const GpuMesh& MeshCache::piece(const MeshDesc& desc, bool smooth, int axis, int count, int first, int last, GLuint instanceBuffer) {
    Key key = keyOf(desc, smooth);
    key.axis = axis;
    key.count = count;
    key.first = first;
    key.last = last;
    auto it = pieces_.find(key);
    if (it != pieces_.end()) return it->second;
    Vec3 lo, hi;
    desc.bounds(lo, hi);
    // Every cut is at the same place for the pieces on either side of it.
    auto cut = [&](int i) { return lo[axis] + (hi[axis] - lo[axis]) * (float(i) / float(count)); };
    const MeshData whole = buildMesh(desc, key.smooth);
    return upload(std::move(key), sliceMesh(whole, axis, cut(first), cut(last), first > 0, last < count), instanceBuffer);
}

const GpuMesh& MeshCache::upload(Key key, const MeshData& data, GLuint instanceBuffer) {
    GpuMesh m;
    m.vertexCount = GLsizei(data.vertices.size());
    m.flatFaces = true;
    for (size_t i = 0; i + 2 < data.vertices.size() && m.flatFaces; i += 3) {
        const MeshVertex* v = &data.vertices[i];
        m.flatFaces = v[0].normal == v[1].normal && v[0].normal == v[2].normal;
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint loc = 3; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    auto& map = key.axis < 0 ? meshes_ : pieces_;
    return map.emplace(std::move(key), m).first->second;
}

TextureCache::~TextureCache() {
    for (auto& [path, t] : textures_)
        if (t.id != magenta_.id) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_.id);
    glDeleteTextures(1, &magenta_.id);
}

void TextureCache::init() {
    white_ = uploadTexture(Image{1, 1, {255, 255, 255, 255}});
    magenta_ = uploadTexture(Image{1, 1, {255, 0, 255, 255}});
}

const TextureCache::Texture& TextureCache::texture(const std::string& resourcePath, bool mipmaps) {
    if (resourcePath.empty()) return white_;
    auto it = textures_.find(resourcePath);
    if (it == textures_.end()) {
        std::string error;
        auto img = loadImage(resourcePath, &error);
        Texture t = magenta_;
        if (img) t = uploadTexture(*img);
        else log::warning("TEXTURE", "missing texture '" + resourcePath + "' (" + error + "), drawing magenta");
        it = textures_.emplace(resourcePath, t).first;
    }
    if (mipmaps && !it->second.mipmapped) makeMipmaps(it->second);
    return it->second;
}

void TextureCache::unload(const std::string& resourcePath) {
    auto it = textures_.find(resourcePath);
    if (it == textures_.end()) return;
    if (it->second.id != magenta_.id) glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

} // namespace engine::render
