#include "engine/render/gl_caches.h"

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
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

// The picture as (share of its one colour, alpha) per texel, and that colour; nothing when
// some texel has another colour than that one or black.
std::optional<std::vector<std::uint8_t>> twoChannelPixels(const Image& img, float colour[3]) {
    const std::uint8_t* c = nullptr;
    const size_t n = img.rgba.size() / 4;
    std::vector<std::uint8_t> out(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &img.rgba[i * 4];
        const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
        if (!black && !c) c = p;
        if (!black && (p[0] != c[0] || p[1] != c[1] || p[2] != c[2])) return std::nullopt;
        out[i * 2] = black ? 0 : 255;
        out[i * 2 + 1] = p[3];
    }
    for (int k = 0; k < 3; ++k) colour[k] = c ? float(c[k]) / 255.0f : 0.0f;
    return out;
}

// Level 0 only. A texture of one texel is complete with the mipmapped filter as it is.
TextureCache::Texture uploadTexture(const Image& img, std::shared_ptr<const TextureCover> cover, bool twoChannels = false) {
    TextureCache::Texture t{0, img.width, img.height, img.width == 1 && img.height == 1, std::move(cover)};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto two = twoChannels ? twoChannelPixels(img, t.colour) : std::nullopt;
    if (two) {
        t.twoChannels = true;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, img.width, img.height, 0, GL_RG, GL_UNSIGNED_BYTE, two->data());
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
        for (int k = 0; k < 4; ++k) glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + k), swizzle[k]);
    } else {
        for (float& c : t.colour) c = 1;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    }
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

namespace {

using Piece = TextureCover::Piece;

Piece rectPiece(float x0, float y0, float x1, float y1) {
    return {4, {x0, x1, x1, x0}, {y0, y0, y1, y1}};
}

float area(const Piece& p) {
    float twice = 0;
    for (int k = 0; k < p.corners; ++k) {
        const int j = (k + 1) % p.corners;
        twice += p.x[k] * p.y[j] - p.x[j] * p.y[k];
    }
    return std::abs(twice) * 0.5f;
}

// Cells of kCell × kCell texels that a sample can take a visible texel from (one in the cell
// or in the ring of texels round it), as rectangles: runs of cells row by row, a run that
// repeats the one just above it growing that rectangle. `clear` counts the other cells.
std::vector<Piece> cellRects(int width, int height, const std::uint8_t* rgba, int& clear) {
    constexpr int cell = TextureCover::kCell;
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    auto visible = [&](int cx, int cy) {
        for (int y = cy * cell - 1; y <= std::min((cy + 1) * cell, height); ++y)
            for (int x = cx * cell - 1; x <= std::min((cx + 1) * cell, width); ++x) {
                const int wx = (x + width) % width, wy = (y + height) % height;
                if (rgba[(size_t(wy) * size_t(width) + size_t(wx)) * 4 + 3] != 0) return true;
            }
        return false;
    };
    struct Rect { int x0, y0, x1, y1; };
    std::vector<Rect> rects;
    std::map<std::pair<int, int>, size_t> open, next;   // run's columns -> its rectangle
    clear = 0;
    for (int cy = 0; cy < rows; ++cy) {
        next.clear();
        for (int cx = 0; cx < cols;) {
            if (!visible(cx, cy)) { ++clear; ++cx; continue; }
            int end = cx + 1;
            while (end < cols && visible(end, cy)) ++end;
            const int y1 = std::min((cy + 1) * cell, height);
            auto above = open.find({cx, end});
            if (above != open.end()) {
                rects[above->second].y1 = y1;
                next[{cx, end}] = above->second;
            } else {
                next[{cx, end}] = rects.size();
                rects.push_back({cx * cell, cy * cell, std::min(end * cell, width), y1});
            }
            cx = end;
        }
        open.swap(next);
    }
    std::vector<Piece> pieces;
    for (const Rect& r : rects) pieces.push_back(rectPiece(float(r.x0), float(r.y0), float(r.x1), float(r.y1)));
    return pieces;
}

// A band of rows y0 .. y1 whose sides slope alike: x from c0 + s·y to c1 + s·y.
struct Slant {
    float y0, y1, c0, c1, s;
};

// Whether two slants come within `gap` of each other anywhere.
bool near(const Slant& a, const Slant& b, float gap) {
    float lo = std::max(a.y0, b.y0) - gap, hi = std::min(a.y1, b.y1) + gap;
    // Both (b's right side − a's left side) and (a's right − b's left) above −gap somewhere in
    // lo .. hi: each is linear in y.
    for (const auto& [c, slope] : {std::pair{b.c1 - a.c0 + gap, b.s - a.s}, std::pair{a.c1 - b.c0 + gap, a.s - b.s}}) {
        if (std::abs(slope) < 1e-9f) {
            if (c <= 0) return false;
        } else if (slope > 0) {
            lo = std::max(lo, -c / slope);
        } else {
            hi = std::min(hi, -c / slope);
        }
    }
    return lo < hi;
}

// Texels as seen from the texture's own rectangle: the visible ones, and copies one period
// over of those on an edge, since the texture repeats (column 0 shows just inside the right
// edge, the last column just inside the left one).
struct Marks {
    int width, height;
    std::vector<std::uint8_t> grid;   // (width + 2) × (height + 2): texels −1 .. width
    bool at(int x, int y) const { return grid[size_t(y + 1) * size_t(width + 2) + size_t(x + 1)] != 0; }
    Marks(int w, int h, const std::uint8_t* rgba) : width(w), height(h), grid(size_t(w + 2) * size_t(h + 2), 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 0) continue;
                // A copy is left at the texel itself where it is on no edge.
                for (int gy : {y, y == 0 ? y + h : y, y == h - 1 ? y - h : y})
                    for (int gx : {x, x == 0 ? x + w : x, x == w - 1 ? x - w : x})
                        grid[size_t(gy + 1) * size_t(w + 2) + size_t(gx + 1)] = 1;
            }
    }
};

// One slanted piece per group of touching marks, groups that would overlap joined, until no
// two do. Empty when that does not settle.
std::vector<Piece> streakPieces(int width, int height, const std::uint8_t* rgba) {
    constexpr float kMargin = 1.0f / 64;   // texels: well over the rasteriser's sub-pixel steps
    const Marks marks(width, height, rgba);
    // Groups of marks touching side or corner on.
    std::vector<std::pair<int, int>> cells;
    std::vector<int> label(marks.grid.size(), -1), parent;
    const int stride = width + 2;
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            const size_t i = size_t(y + 1) * size_t(stride) + size_t(x + 1);
            if (!marks.grid[i] || label[i] >= 0) continue;
            const int group = int(parent.size());
            parent.push_back(group);
            std::vector<std::pair<int, int>> todo{{x, y}};
            label[i] = group;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                cells.push_back({cx, cy});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < -1 || ny < -1 || nx > width || ny > height || !marks.at(nx, ny)) continue;
                        const size_t j = size_t(ny + 1) * size_t(stride) + size_t(nx + 1);
                        if (label[j] < 0) {
                            label[j] = group;
                            todo.push_back({nx, ny});
                        }
                    }
            }
        }
    std::function<int(int)> root = [&](int g) { return parent[size_t(g)] == g ? g : parent[size_t(g)] = root(parent[size_t(g)]); };
    const auto groupOf = [&](const std::pair<int, int>& c) { return root(label[size_t(c.second + 1) * size_t(stride) + size_t(c.first + 1)]); };

    std::vector<Slant> slants;
    std::vector<int> owner;
    for (int round = 0;; ++round) {
        if (round == 64) return {};
        // Each group's slope by least squares of column on row, then the band that holds the
        // reach of every one of its texels: x − ½ .. x + 1½ across y − ½ .. y + 1½.
        struct Sums { double n = 0, y = 0, x = 0, yy = 0, xy = 0; };
        std::map<int, Sums> sums;
        for (const auto& c : cells) {
            Sums& t = sums[groupOf(c)];
            t.n += 1; t.y += c.second; t.x += c.first; t.yy += double(c.second) * c.second; t.xy += double(c.first) * c.second;
        }
        std::map<int, size_t> index;
        slants.clear();
        owner.clear();
        for (const auto& [g, t] : sums) {
            const double syy = t.yy - t.y * t.y / t.n, sxy = t.xy - t.x * t.y / t.n;
            const float slope = syy > 1e-9 ? float(sxy / syy) : 0.0f;
            index[g] = slants.size();
            slants.push_back({1e30f, -1e30f, 1e30f, -1e30f, slope});
            owner.push_back(g);
        }
        for (const auto& c : cells) {
            Slant& b = slants[index[groupOf(c)]];
            const float x = float(c.first), y = float(c.second);
            const float top = b.s * (y - 0.5f), bottom = b.s * (y + 1.5f);
            b.y0 = std::min(b.y0, y - 0.5f - kMargin);
            b.y1 = std::max(b.y1, y + 1.5f + kMargin);
            b.c0 = std::min(b.c0, x - 0.5f - std::max(top, bottom) - kMargin);
            b.c1 = std::max(b.c1, x + 1.5f - std::min(top, bottom) + kMargin);
        }
        // Bands that come close are joined, and the groups fitted again.
        std::vector<size_t> order(slants.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return slants[a].y0 < slants[b].y0; });
        bool joined = false;
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size() && slants[order[j]].y0 <= slants[order[i]].y1 + kMargin; ++j)
                if (near(slants[order[i]], slants[order[j]], kMargin)) {
                    const int a = root(owner[order[i]]), b = root(owner[order[j]]);
                    if (a != b) {
                        parent[size_t(std::max(a, b))] = std::min(a, b);
                        joined = true;
                    }
                }
        if (!joined) break;
    }

    // Each band cut to the texture's rectangle: rows first (its top and bottom are level),
    // then the two sides.
    std::vector<Piece> pieces;
    for (const Slant& b : slants) {
        const float y0 = std::max(b.y0, 0.0f), y1 = std::min(b.y1, float(height));
        if (y0 >= y1) continue;
        Piece p{4, {b.c0 + b.s * y0, b.c1 + b.s * y0, b.c1 + b.s * y1, b.c0 + b.s * y1}, {y0, y0, y1, y1}};
        for (const float edge : {0.0f, float(width)}) {
            const bool keepAbove = edge == 0.0f;   // x ≥ 0, then x ≤ width
            auto inside = [&](float x) { return keepAbove ? x >= edge : x <= edge; };
            Piece out;
            for (int k = 0; k < p.corners; ++k) {
                const int j = (k + 1) % p.corners;
                const bool in = inside(p.x[k]), nextIn = inside(p.x[j]);
                if (in) { out.x[out.corners] = p.x[k]; out.y[out.corners++] = p.y[k]; }
                if (in != nextIn) {
                    const float t = (edge - p.x[k]) / (p.x[j] - p.x[k]);
                    out.x[out.corners] = edge;
                    out.y[out.corners++] = p.y[k] + (p.y[j] - p.y[k]) * t;
                }
            }
            p = out;
        }
        if (p.corners >= 3) pieces.push_back(p);
    }
    return pieces;
}

} // namespace

std::shared_ptr<const TextureCover> findCover(int width, int height, const std::uint8_t* rgba) {
    constexpr int cell = TextureCover::kCell;
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    if (cols < 2 && rows < 2) return nullptr;
    int clear = 0;
    std::vector<Piece> rects = cellRects(width, height, rgba, clear);
    // Splitting pays where much is clear and the pieces stay few.
    if (clear * 4 < cols * rows) return nullptr;
    // What a way of drawing costs: its pixels, and a piece's setting up about as much as 32
    // texels' worth of them (measured on the rain frames).
    auto cost = [](const std::vector<Piece>& ps) {
        float sum = 32.0f * float(ps.size());
        for (const Piece& p : ps) sum += area(p);
        return sum;
    };
    std::vector<Piece> streaks = streakPieces(width, height, rgba);
    auto cover = std::make_shared<TextureCover>();
    cover->pieces = !streaks.empty() && cost(streaks) < cost(rects) ? std::move(streaks) : std::move(rects);
    if (cover->pieces.size() > 4096) return nullptr;
    return cover;
}

size_t MeshCache::KeyHash::operator()(const Key& k) const {
    size_t h = size_t(k.desc.primitive);
    for (float f : {k.desc.size.x, k.desc.size.y, k.desc.size.z, k.desc.offset.x, k.desc.offset.y, k.desc.offset.z})
        hashMix(h, floatBits(f));
    hashMix(h, size_t(k.desc.segments));
    hashMix(h, size_t(k.desc.axis));
    hashMix(h, size_t(k.desc.count));
    for (float f : {k.desc.step.x, k.desc.step.y, k.desc.step.z}) hashMix(h, floatBits(f));
    hashMix(h, size_t(k.smooth));
    for (int v : {k.axis, k.count, k.first, k.last}) hashMix(h, size_t(v + 1));
    if (!k.desc.objPath.empty()) hashMix(h, std::hash<std::string>{}(k.desc.objPath));
    return h;
}

MeshCache::~MeshCache() {
    for (Page& p : pages_) {
        glDeleteVertexArrays(1, &p.vao);
        glDeleteBuffers(1, &p.vbo);
    }
}

MeshCache::Key MeshCache::keyOf(const MeshDesc& desc, bool smooth) {
    // Box-like shapes have flat faces whatever the material says; one copy serves both.
    bool round = desc.primitive == Primitive::Cylinder || desc.primitive == Primitive::Sphere ||
                 desc.primitive == Primitive::Obj;
    return Key{desc, smooth && round};
}

const GpuMesh& MeshCache::get(const MeshDesc& desc, bool smooth, GLuint instanceBuffer) {
    constexpr size_t kMaxRecalled = 8192;
    if (auto r = recall_.find(&desc); r != recall_.end() && r->second.smooth == smooth && r->second.desc == desc)
        return *r->second.mesh;
    Key key = keyOf(desc, smooth);
    auto it = meshes_.find(key);
    const GpuMesh* mesh = nullptr;
    if (it != meshes_.end()) {
        mesh = &it->second;
    } else {
        const MeshData data = buildMesh(desc, key.smooth);
        MeshData strip = buildBoxStrip(desc, key.smooth);
        if (strip.empty()) strip = stripOfFaces(data);
        mesh = &upload(std::move(key), data, strip, instanceBuffer);   // node-based: stays where it is
    }
    if (recall_.size() >= kMaxRecalled) recall_.clear();
    recall_[&desc] = {desc, smooth, mesh};
    return *mesh;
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
    const MeshData slab = sliceMesh(whole, axis, cut(first), cut(last), first > 0, last < count);
    return upload(std::move(key), slab, stripOfFaces(slab), instanceBuffer);
}

const GpuMesh& MeshCache::upload(Key key, const MeshData& data, const MeshData& strip, GLuint instanceBuffer) {
    GpuMesh m;
    m.vertexCount = GLsizei(data.vertices.size());
    m.stripCount = m.vertexCount > 0 ? GLsizei(strip.vertices.size()) : 0;
    const GLsizei both = m.vertexCount + m.stripCount;
    m.flatFaces = flatFaces(data);
    const GLsizei stride = sizeof(MeshVertex);
    if (both > 0 && (pages_.empty() || pages_.back().used + both > pages_.back().capacity)) {
        Page p;
        p.capacity = std::max(kPageVertices, both);
        glGenVertexArrays(1, &p.vao);
        glGenBuffers(1, &p.vbo);
        glBindVertexArray(p.vao);
        glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.capacity) * stride, nullptr, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // The instance attributes: where they are read from is set by each draw's batch list.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint loc = 3; loc <= 9; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        pages_.push_back(p);
    }
    if (m.vertexCount > 0) {
        Page& p = pages_.back();
        glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(p.used) * stride, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data());
        m.vao = p.vao;
        m.first = p.used;
        p.used += m.vertexCount;
        if (m.stripCount > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(p.used) * stride, GLsizeiptr(strip.vertices.size() * sizeof(MeshVertex)), strip.vertices.data());
            m.stripFirst = p.used;
            p.used += m.stripCount;
        }
    }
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
    white_ = uploadTexture(Image{1, 1, {255, 255, 255, 255}}, nullptr);
    magenta_ = uploadTexture(Image{1, 1, {255, 0, 255, 255}}, nullptr);
}

const TextureCache::Texture& TextureCache::texture(const std::string& resourcePath, bool mipmaps) {
    return load(resourcePath, mipmaps, false);
}

const TextureCache::Texture& TextureCache::load(const std::string& resourcePath, bool mipmaps, bool twoChannels) {
    if (resourcePath.empty()) return white_;
    auto it = textures_.find(resourcePath);
    // Asked for in full (a mesh's texture), a sprite kept in two channels is uploaded again.
    if (it != textures_.end() && it->second.twoChannels && !twoChannels) {
        unload(resourcePath);
        it = textures_.end();
    }
    if (it == textures_.end()) {
        Texture t = magenta_;
        const auto known = unloadedCovers_.find(resourcePath);
        if (auto k = kept_.find(resourcePath); k != kept_.end()) {
            k->second.lastUse = ++uses_;
            t = uploadTexture(*k->second.img, known->second, twoChannels);
        } else {
            std::string error;
            auto img = loadImage(resourcePath, &error);
            ++decodes_;
            if (img) {
                const bool shownBefore = known != unloadedCovers_.end();
                t = uploadTexture(*img, shownBefore ? known->second : findCover(img->width, img->height, img->rgba.data()), twoChannels);
                if (shownBefore) keep(resourcePath, std::move(*img));
            } else {
                log::warning("TEXTURE", "missing texture '" + resourcePath + "' (" + error + "), drawing magenta");
            }
        }
        it = textures_.emplace(resourcePath, t).first;
    }
    if (mipmaps && !it->second.mipmapped) makeMipmaps(it->second);
    return it->second;
}

void TextureCache::unload(const std::string& resourcePath) {
    auto it = textures_.find(resourcePath);
    if (it == textures_.end()) return;
    if (it->second.id != magenta_.id) glDeleteTextures(1, &it->second.id);
    unloadedCovers_[resourcePath] = it->second.cover;
    textures_.erase(it);
}

void TextureCache::keep(const std::string& resourcePath, Image img) {
    const size_t bytes = img.rgba.size();
    if (bytes > kMaxKeptBytes) return;
    while (keptBytes_ + bytes > kMaxKeptBytes) {
        auto oldest = kept_.begin();
        for (auto k = kept_.begin(); k != kept_.end(); ++k)
            if (k->second.lastUse < oldest->second.lastUse) oldest = k;
        keptBytes_ -= oldest->second.img->rgba.size();
        kept_.erase(oldest);
    }
    keptBytes_ += bytes;
    kept_[resourcePath] = Kept{std::make_shared<const Image>(std::move(img)), ++uses_};
}

} // namespace engine::render
