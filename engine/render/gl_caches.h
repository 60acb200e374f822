#pragma once
// GPU copies of meshes and textures, built on first use and shared by every item that asks
// for the same shape (by MeshDesc value) or the same texture (by resource path).
#include "engine/render/mesh_desc.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine::render {

struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei vertexCount = 0;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    // The mesh for the shape; its VAO reads instance attributes from `instanceBuffer`.
    const GpuMesh& get(const MeshDesc& desc, bool smooth, GLuint instanceBuffer);
    size_t size() const { return meshes_.size(); }

private:
    struct Key {
        MeshDesc desc;
        bool smooth;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash { size_t operator()(const Key& k) const; };
    std::unordered_map<Key, GpuMesh, KeyHash> meshes_;
};

class TextureCache {
public:
    struct Texture { GLuint id = 0; int width = 1, height = 1; bool mipmapped = false; };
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
    GLuint white() const { return white_.id; }
    GLuint fallback() const { return magenta_.id; }
    // Frees one texture (a sprite unloaded on request); the next get() loads it afresh.
    void unload(const std::string& resourcePath);
    // Textures loaded by path (fallbacks for missing ones included).
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Texture> textures_;
    Texture white_, magenta_;
};

} // namespace engine::render
