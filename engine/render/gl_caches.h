#pragma once
// GPU copies of meshes and textures, built on first use and shared by every item that asks
// for the same shape (by MeshDesc value) or the same texture (by resource path).
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_desc.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine::render {

struct Image;

struct GpuMesh {
    GLuint vao = 0;          // the vertex array of the page that holds the shape (0: no vertices)
    GLint first = 0;         // the shape's first vertex in that page
    GLsizei vertexCount = 0;
    // The three corners of every triangle share one normal: the light on a face is the same
    // at every one of its pixels as long as only the sun and the ambient light it.
    bool flatFaces = false;
    // The same shape as a triangle strip in the same page (a box: 14 corners a copy instead of
    // 36; other flat faces: stripOfFaces), each corner with the normal of the triangle it
    // closes: the picture of the list for a program whose every input is flat or the place;
    // 0 corners: none.
    GLint stripFirst = 0;
    GLsizei stripCount = 0;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    // The mesh for the shape; its VAO reads instance attributes from `instanceBuffer`.
    const GpuMesh& get(const MeshDesc& desc, bool smooth, GLuint instanceBuffer);
    // Pieces first .. last − 1 of the shape cut across `axis` into `count` equal slabs of its
    // bounds (sliceMesh): drawn side by side they cover what the whole shape does.
    const GpuMesh& piece(const MeshDesc& desc, bool smooth, int axis, int count, int first, int last, GLuint instanceBuffer);
    size_t size() const { return meshes_.size() + pieces_.size(); }

private:
    struct Key {
        MeshDesc desc;
        bool smooth;
        int axis = -1, count = 0, first = 0, last = 0;   // a piece; axis −1: the whole shape
        bool operator==(const Key&) const = default;
    };
    struct KeyHash { size_t operator()(const Key& k) const; };
    static Key keyOf(const MeshDesc& desc, bool smooth);
    const GpuMesh& upload(Key key, const MeshData& data, const MeshData& strip, GLuint instanceBuffer);
    std::unordered_map<Key, GpuMesh, KeyHash> meshes_, pieces_;
    // What get() last answered for a description at that address (a renderer's own, the same
    // every frame): the shape is compared, not hashed, and copied only when it changed. Entries
    // of renderers gone are dropped all at once when they pile up.
    struct Recall {
        MeshDesc desc;
        bool smooth = false;
        const GpuMesh* mesh = nullptr;
    };
    std::unordered_map<const MeshDesc*, Recall> recall_;
    // The shapes' vertices share a few large buffers, each with its one vertex array, so that
    // the draws of different shapes one after another change no vertex state (a software
    // driver re-validates it at every change: ~2 µs a draw). A shape larger than a page has
    // one of its own.
    struct Page { GLuint vao = 0, vbo = 0; GLsizei used = 0, capacity = 0; };
    static constexpr GLsizei kPageVertices = 1 << 16;
    std::vector<Page> pages_;
};

// Where a texture has anything to show when drawn magnified. A quad drawn at or above the
// texture's size samples linearly within a texel of where it is: a visible texel (alpha above
// 0) in column i shows only where the sample falls between i − ½ and i + 1½ texels, and alike
// for rows, round the edges too, since the texture repeats. The pieces hold every such place
// between them and never overlap, so outside them every fragment the quad would draw is fully
// transparent and leaves the picture as it was. A streak (a rain drop's trail) takes one
// slanted piece along it; a texture whose streaks crowd each other takes cells of kCell × kCell
// texels gathered into rectangles, each with the ring of texels round it.
struct TextureCover {
    static constexpr int kCell = 4;
    // A convex polygon in texels (x along a row, y across the rows as the image stores them),
    // its corners in order round it; within 0 .. width and 0 .. height.
    struct Piece {
        int corners = 0;
        float x[6] = {}, y[6] = {};
    };
    std::vector<Piece> pieces;
};
// Null when the clear cells are too few to be worth splitting a quad for.
std::shared_ptr<const TextureCover> findCover(int width, int height, const std::uint8_t* rgba);

class TextureCache {
public:
    struct Texture {
        GLuint id = 0;
        int width = 1, height = 1;
        bool mipmapped = false;
        std::shared_ptr<const TextureCover> cover;   // null: draw the whole quad
        // A sprite of one colour kept as two channels (see sprite()): that colour, which its
        // quads take on; white for a picture kept in full.
        bool twoChannels = false;
        float colour[3] = {1, 1, 1};
    };
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    void init();
    // The texture for a resource path ("" = plain white), with its mipmaps. A missing one is
    // logged once and answered with the magenta fallback.
    GLuint get(const std::string& resourcePath) { return texture(resourcePath, true).id; }
    // The same with the image's size in texels. Mipmaps are made the first time a caller asks
    // for them (a sprite only ever drawn at its size or larger never needs them); until then
    // the texture's own filter is linear without them.
    const Texture& texture(const std::string& resourcePath, bool mipmaps);
    // The same for a UI sprite. With `twoChannels` on, a picture whose every texel is one
    // colour or black (the rain's frames) is kept as two channels, the share of that colour
    // (all or none) and the alpha, handed out as (share, share, share, alpha): filtering mixes
    // them as it would the four, so a quad tinted with `colour` draws the picture in full, from
    // half the bytes to upload and to read per sample. texture() asks for it in full again.
    const Texture& sprite(const std::string& resourcePath, bool mipmaps) { return load(resourcePath, mipmaps, twoChannels_); }
    void setTwoChannels(bool on) { twoChannels_ = on; }
    GLuint white() const { return white_.id; }
    GLuint fallback() const { return magenta_.id; }
    // Frees one texture (a sprite unloaded on request); the next get() uploads it afresh.
    void unload(const std::string& resourcePath);
    // Textures loaded by path (fallbacks for missing ones included).
    size_t size() const { return textures_.size(); }
    // Pictures read from their files (or generated) so far.
    size_t decodes() const { return decodes_; }

private:
    // A sprite unloaded and shown again (the rain's frames take turns ten times a second, each
    // unloaded while another shows) keeps what was found for it: its cover from the first
    // showing, and its decoded pixels from the second on, so each further showing is an upload,
    // not a file read, a decode and a search (a rain frame: 0.9 MB). The texture itself still
    // leaves the GPU on every unload. Past kMaxKeptBytes the pixels shown longest ago go.
    struct Kept {
        std::shared_ptr<const Image> img;
        std::uint64_t lastUse = 0;
    };
    static constexpr size_t kMaxKeptBytes = size_t(8) << 20;
    void keep(const std::string& resourcePath, Image img);
    const Texture& load(const std::string& resourcePath, bool mipmaps, bool twoChannels);
    bool twoChannels_ = true;

    std::unordered_map<std::string, std::shared_ptr<const TextureCover>> unloadedCovers_;   // by path; null: none
    std::unordered_map<std::string, Kept> kept_;
    size_t keptBytes_ = 0;
    std::uint64_t uses_ = 0;
    size_t decodes_ = 0;

    std::unordered_map<std::string, Texture> textures_;
    Texture white_, magenta_;
};

} // namespace engine::render
