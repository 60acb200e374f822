#include "engine/render/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/render/gl_caches.h"
#include "engine/render/gl_programs.h"
#include "engine/render/gl_shader.h"
#include "engine/render/gl_ui.h"
#include "engine/render/screen_cover.h"
#include "engine/ui/sprites.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

namespace engine::render {
namespace {

struct Instance {
    float model[16];
    float color[4];
    float emission[4];   // rgb, w = unlit
    float uvScale[4];
};

// A colour target with a depth buffer, re-made when the drawable size changes.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void ensure(int w, int h) {
        if (fbo && w == width && h == height) return;
        release();
        width = w;
        height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("RENDER", "offscreen target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
    }
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
    }
};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// A plain-colour UI image over the whole window.
bool plainOverWindow(const UiItem& it, int width, int height) {
    if (it.kind != UiItem::Kind::Image || !it.sprite.empty()) return false;
    const UiRect& r = it.rect;
    return std::min(r.x, r.x + r.w) <= 0 && std::min(r.y, r.y + r.h) <= 0 && std::max(r.x, r.x + r.w) >= float(width) &&
           std::max(r.y, r.y + r.h) >= float(height);
}

// The last UI item that paints the whole window in an opaque plain colour (a menu's or the
// logo's backdrop): nothing drawn before it can show. items.size() when there is none.
size_t opaqueBackdrop(const std::vector<UiItem>& items, int width, int height) {
    for (size_t i = items.size(); i-- > 0;)
        if (items[i].color.a >= 1.0f && plainOverWindow(items[i], width, height)) return i;
    return items.size();
}

// The translucent plain layers over the whole window that the UI begins with (a gloom over a
// rainy street) as one affine map of the picture's colours, c × tint[3] + tint.rgb: what
// blending them one after another does to every pixel. Returns how many there are.
size_t leadingTint(const std::vector<UiItem>& items, int width, int height, float tint[4]) {
    size_t n = 0;
    for (; n < items.size(); ++n) {
        const UiItem& it = items[n];
        if (!(it.color.a > 0.0f && it.color.a < 1.0f) || !plainOverWindow(it, width, height)) break;
        // What the UI pass would blend: the colour as its target clamps it.
        const float a = it.color.a;
        const float c[3] = {std::clamp(it.color.r, 0.0f, 1.0f), std::clamp(it.color.g, 0.0f, 1.0f), std::clamp(it.color.b, 0.0f, 1.0f)};
        for (int k = 0; k < 3; ++k) tint[k] = tint[k] * (1 - a) + c[k] * a;
        tint[3] *= 1 - a;
    }
    return n;
}

// A sphere round everything a mesh draws, in the world. The margins take up the rounding of
// the positions its fragments are shaded at.
struct Sphere {
    Vec3 centre;
    float radius;
};
Sphere boundingSphere(const Vec3& lo, const Vec3& hi, const Mat4& model) {
    const Vec3 half = (hi - lo) * 0.5f;
    const float radius = (std::abs(half.x) * glm::length(Vec3(model[0])) + std::abs(half.y) * glm::length(Vec3(model[1])) +
                          std::abs(half.z) * glm::length(Vec3(model[2])));
    return {Vec3(model * Vec4((lo + hi) * 0.5f, 1)), radius * 1.01f + 0.01f};
}

// The way from the camera to the far plane under a window pixel (x, y, 1), up to a positive
// factor: the far point is inverse(viewProj) × (ndc, 1, 1) over its w, and ndc is affine in the
// pixel, so the whole is one 3 × 3 map with w's sign folded in (w keeps one sign across the far
// plane). The sky's pixels normalise it, sparing each a 4 × 4 product and a division.
glm::mat3 pixelDirections(const Mat4& viewProj, const Vec3& eye, int w, int h) {
    const Mat4 inv = glm::inverse(viewProj);
    Vec3 col[4];
    for (int c = 0; c < 4; ++c) col[c] = Vec3(inv[c]) - eye * inv[c][3];
    const float sign = inv[2][3] + inv[3][3] < 0 ? -1.0f : 1.0f;   // w at the window's centre
    const float sx = 2.0f / float(std::max(w, 1)), sy = 2.0f / float(std::max(h, 1));
    return glm::mat3(col[0] * (sx * sign), col[1] * (sy * sign), (col[2] + col[3] - col[0] - col[1]) * sign);
}

} // namespace

static_assert(shaders::kMeshVariantCount <= RenderStats{}.meshPrograms.size(), "every variant has its bit in the stats");
// Flat faces that no texture or local light varies, in the fog: the variant whose pixels the
// fog and the tint reach through the fold worked out per corner.
constexpr unsigned kFoggedFaceColour = shaders::meshVariant(0, 0, false, true, true);

// A mesh program variant, built the first time a draw needs it.
struct MeshProgram {
    GlShader shader;
    struct Uniforms {
        GLint viewProj, tex, camPos, ambient, sunDir, sunColor, lightCount, lightPos, lightColor, lightDir, lightCone, fogColor,
            fogRange, grey, tint;
    } u{};
    bool tried = false;   // built, or failed once and logged: never compiled twice
    unsigned pass = 0;    // the camera pass whose values its uniforms hold
    unsigned lights = 0;  // and the set of that pass's local lights its light uniforms hold
};

// What every mesh program of one camera pass is given.
struct PassValues {
    Mat4 viewProj{1.0f};
    Vec3 camPos{0}, ambient{0}, sunDir{0, -1, 0}, sunColor{0};
    float fogColor[4] = {}, fogRange[2] = {};   // the fog factor's offset and slope with distance
    float fogNear = 0;                          // where the fog begins to show
    int lightCount = 0;
    bool grey = false;   // the grey tone in the programs themselves
    float tint[4] = {0, 0, 0, 1};   // the UI's leading layers, mixed in by the programs
    bool tinted = false;            // whether there are any
    bool fogInRange = false;        // a tinted pass in colour whose fogged faces lit whole stay in [0, 1] (fogStaysInRange)
    // Spots first, then points. The general program reads a spot's cone from lightDir and
    // lightColor's w; the variants from lightCone (the direction scaled to the cone's soft edge,
    // and its offset).
    float lightPos[4 * shaders::kMaxLights] = {}, lightColor[4 * shaders::kMaxLights] = {}, lightDir[4 * shaders::kMaxLights] = {},
          lightCone[4 * shaders::kMaxLights] = {};
    float lightHalfAngle[shaders::kMaxLights] = {};   // a spot's outer half angle, π for a point light
    unsigned spots = 0;                               // bit i: light i is a spot
};

// A full-screen program built the first time a frame needs it.
struct LazyShader {
    const char* name;
    const char* fragment;
    const char* vertex = shaders::kFullscreenVertex;
    const char* defines = "";
    GlShader shader;
    bool tried = false;   // a failure is logged once
    GlShader* get() {
        if (!tried) {
            tried = true;
            shader.build(name, vertex, fragment, defines);
        }
        return shader.valid() ? &shader : nullptr;
    }
};

struct GlRenderer::Impl {
    // The whole-window sky (the general path's) has the stars, the grey tone and the tint with
    // their run-time switches; the sky in pieces is built with the stars and without, for skies
    // that have none, and [1] plain, for passes with neither the grey tone nor a tint.
    LazyShader sky{"sky", shaders::kSkyFragment, shaders::kFullscreenVertex, "#define STARS\n"}, grey{"grey", shaders::kGreyFragment};
    LazyShader skyPieces[2]{{"sky in pieces", shaders::kSkyFragment, shaders::kSkyPiecesVertex},
                            {"sky in pieces, plain", shaders::kSkyFragment, shaders::kSkyPiecesVertex, "#define PLAIN\n"}};
    LazyShader starryPieces[2]{{"sky in pieces, stars", shaders::kSkyFragment, shaders::kSkyPiecesVertex, "#define STARS\n"},
                               {"sky in pieces, stars, plain", shaders::kSkyFragment, shaders::kSkyPiecesVertex, "#define STARS\n#define PLAIN\n"}};
    // [grey tone][the UI's leading layers mixed in]: the variants are built apart for passes
    // with and without each.
    MeshProgram meshPrograms[2][2][shaders::kMeshVariantCount];
    MeshProgram foldInRange;   // flat faces lit whole in a tinted pass's fog, the fold without its clamp
    bool variants = true;
    bool baseInstance = false;   // the context draws from a first instance (desktop GL 4.2, or its extension)
    PassValues pass;
    unsigned passId = 0;
    MeshCache meshes;
    TextureCache textures;
    GlUi ui;
    // Each list of batches puts its instances into a buffer of its own, taken in turn from a
    // ring: a buffer comes round again only after the frames that read it are finished (one
    // frame in flight, two lists a camera), so it is written in place, neither re-allocated
    // by the driver every time nor waited for.
    struct InstanceBuffer { GLuint id = 0; GLsizeiptr capacity = 0; };
    static constexpr int kInstanceBuffers = 8;
    InstanceBuffer instanceBuffers[kInstanceBuffers];
    int nextInstanceBuffer = 0;
    GLuint instanceBuffer = 0;   // the one the meshes' vertex arrays are made with
    GLuint emptyVao = 0;
    Target scene, final;
    bool hasFrame = false;
    // The window's own framebuffer has a depth buffer as deep as our targets': frames are drawn
    // straight into it, sparing the full-screen copy. `final` then holds a copy only while
    // pictures are kept for readPixels.
    bool direct = false;
    bool keep = true;
    GLsync inFlight = nullptr;   // the last frame's end
    int piecesDrawn = 0;         // this frame's pieces of shapes drawn in parts

    // Per-frame scratch, kept to avoid allocations.
    // lights: bit i, the pass's local light i can reach the mesh.
    struct Entry { const GpuMesh* mesh; GLuint texture; unsigned variant; unsigned lights; float depth; size_t item; };
    struct Group { size_t start, end; unsigned variant; float depth; };
    std::vector<Entry> opaque, transparent, scratch;
    std::vector<Group> groups;
    std::vector<Instance> instances;
    ScreenCover skyCover;
    std::vector<float> skyCorners;   // the sky's pieces: two triangles each, window NDC
    std::vector<bool> coverSeen;     // per frame item: its faces already given to skyCover
    GLuint skyVao = 0, skyVbo = 0;

    ~Impl() {
        if (inFlight) glDeleteSync(inFlight);
        scene.release();
        final.release();
        for (InstanceBuffer& b : instanceBuffers)
            if (b.id) glDeleteBuffers(1, &b.id);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
        if (skyVbo) glDeleteBuffers(1, &skyVbo);
    }

    void drawCamera(const FrameData& frame, const CameraData& cam, bool first, int w, int h, Stats& stats);
    // False when some batch could not be drawn (no program).
    bool drawBatches(std::vector<Entry>& list, const FrameData& frame, Stats& stats);
    void coverSky(const FrameData& frame, const Mat4& viewProj, const Vec3& eye, float pixelsPerSlope, int w, int h);
    void setLights(const FrameData& frame, const CameraData& cam);
    void sortFrontToBack(std::vector<Entry>& list);
    // Wholly nearer than where the fog begins, a mesh keeps its colours exactly: its variant
    // leaves the fog out.
    bool reachesFog(const Sphere& bounds, const Vec3& eye) const {
        return pass.fogColor[3] > 0.5f && glm::length(bounds.centre - eye) + bounds.radius > pass.fogNear;
    }
    unsigned lightsReaching(const Vec3& lo, const Vec3& hi, const Mat4& model) const;
    bool addPieces(const DrawItem& it, const GpuMesh& whole, const Vec3& lo, const Vec3& hi, size_t index, GLuint texture,
                   unsigned lights, bool fogged, const Vec3& fwd, const Vec3& eye);
    MeshProgram* meshProgram(unsigned variant);
    bool fogStaysInRange(const FrameData& frame) const;
    // Whether the variant is drawn by `foldInRange` in this pass.
    bool foldsInRange(unsigned variant) const {
        return variants && variant == kFoggedFaceColour && pass.fogInRange;
    }
    bool useMeshProgram(unsigned variant, unsigned lights);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init() {
    Impl& m = *impl_;
    // The UI's program now (every scene shows some); the mesh variants, the sky and the grey
    // tone when a frame first needs them, so that the first frame pays only for what it shows.
    if (!m.ui.init()) return false;
    m.textures.init();
    for (Impl::InstanceBuffer& b : m.instanceBuffers) glGenBuffers(1, &b.id);
    m.instanceBuffer = m.instanceBuffers[0].id;
    glGenVertexArrays(1, &m.emptyVao);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint kind = GL_NONE, depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &kind);
    if (kind != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    m.direct = depthBits >= 24;
    m.baseInstance = epoxy_is_desktop_gl() && (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"));
    return true;
}

void GlRenderer::setKeepPicture(bool on) {
    impl_->keep = on;
    if (!on && impl_->direct) {
        impl_->final.release();
        impl_->hasFrame = false;
    }
}

void GlRenderer::setShaderVariants(bool on) {
    impl_->variants = on;
    impl_->ui.setVariants(on);
    impl_->textures.setTwoChannels(on);
}

MeshProgram* GlRenderer::Impl::meshProgram(unsigned variant) {
    if (!variants || variant >= shaders::kMeshVariantCount) variant = shaders::kGeneralMeshVariant;
    // The general program always mixes the tint in and asks for the grey tone at run time (the
    // reference); a variant does each only when the pass has it.
    const bool general = variant == shaders::kGeneralMeshVariant;
    const bool tinted = pass.tinted || general;
    const bool grey = pass.grey && !general;
    const bool inRange = foldsInRange(variant);
    MeshProgram& p = inRange ? foldInRange : meshPrograms[grey][tinted][variant];
    if (!p.tried) {
        p.tried = true;
        std::string defines, name = "mesh";
        auto define = [&](const std::string& what) {
            defines += "#define " + what + "\n";
            name += " " + what;
        };
        if (variant == shaders::kGeneralMeshVariant) {
            define("LOCAL_LIGHTS uLightCount");
            define("TEXTURED");
            define("FOG uFogColor.w > 0.5");
            define("GREY uGrey != 0");
        } else {
            if (shaders::variantLights(variant) > 0) {
                define("LOCAL_LIGHTS " + std::to_string(shaders::variantLights(variant)));
                define("SPOT_LIGHTS " + std::to_string(shaders::variantSpots(variant)));
            }
            if (variant & shaders::kTextured) define("TEXTURED");
            if (variant & shaders::kFog) define("FOG true");
            if (variant & shaders::kFaceLight) define("FACE_LIGHT");
            if ((variant & shaders::kFaceLight) && !(variant & shaders::kTextured) && shaders::variantLights(variant) == 0)
                define("FACE_COLOUR");
        }
        if (grey) define("GREY true");
        if (tinted) define("TINT");
        if (inRange) define("FOG_IN_RANGE");
        if (p.shader.build(name, shaders::kMeshVertex, shaders::kMeshFragment, defines)) {
            const GLuint id = p.shader.program();
            auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
            p.u = {at("uViewProj"), at("uTex"), at("uCamPos"), at("uAmbient"), at("uSunDir"), at("uSunColor"),
                   at("uLightCount"), at("uLightPos"), at("uLightColor"), at("uLightDir"), at("uLightCone"), at("uFogColor"),
                   at("uFogRange"), at("uGrey"), at("uTint")};
        }
    }
    if (p.shader.valid()) return &p;
    // A variant the driver refused: the general program draws the same picture, only slower.
    return variant == shaders::kGeneralMeshVariant ? nullptr : meshProgram(shaders::kGeneralMeshVariant);
}

bool GlRenderer::Impl::useMeshProgram(unsigned variant, unsigned lights) {
    MeshProgram* p = meshProgram(variant);
    if (!p) return false;
    p->shader.use();
    const MeshProgram::Uniforms& u = p->u;
    if (p->pass != passId) {
        p->pass = passId;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
        glUniform1i(u.tex, 0);
        glUniform3fv(u.camPos, 1, glm::value_ptr(pass.camPos));
        glUniform4fv(u.fogColor, 1, pass.fogColor);
        glUniform2fv(u.fogRange, 1, pass.fogRange);
        glUniform3fv(u.ambient, 1, glm::value_ptr(pass.ambient));
        glUniform3fv(u.sunDir, 1, glm::value_ptr(pass.sunDir));
        glUniform3fv(u.sunColor, 1, glm::value_ptr(pass.sunColor));
        glUniform1i(u.lightCount, pass.lightCount);
        glUniform1i(u.grey, pass.grey ? 1 : 0);
        glUniform4fv(u.tint, 1, pass.tint);
        p->lights = ~0u;
    }
    // The general program takes every light; a variant the ones that reach its meshes, in
    // the pass's order (a light left out would have added exactly nothing).
    if (!variants) lights = (1u << pass.lightCount) - 1;
    if (p->lights != lights) {
        p->lights = lights;
        float pos[4 * shaders::kMaxLights] = {}, col[4 * shaders::kMaxLights] = {}, dir[4 * shaders::kMaxLights] = {},
              cone[4 * shaders::kMaxLights] = {};
        int n = 0;
        for (int i = 0; i < pass.lightCount; ++i) {
            if (!(lights >> i & 1u)) continue;
            std::copy_n(pass.lightPos + i * 4, 4, pos + n * 4);
            std::copy_n(pass.lightColor + i * 4, 4, col + n * 4);
            std::copy_n(pass.lightDir + i * 4, 4, dir + n * 4);
            std::copy_n(pass.lightCone + i * 4, 4, cone + n * 4);
            ++n;
        }
        glUniform4fv(u.lightPos, shaders::kMaxLights, pos);
        glUniform4fv(u.lightColor, shaders::kMaxLights, col);
        glUniform4fv(u.lightDir, shaders::kMaxLights, dir);
        glUniform4fv(u.lightCone, shaders::kMaxLights, cone);
    }
    return true;
}

void GlRenderer::Impl::setLights(const FrameData& frame, const CameraData& cam) {
    Vec3 sunDir(0, -1, 0), sunColor(0);
    const LightData* sun = nullptr;
    // Past eight point/spot lights, the ones nearest the camera matter most.
    const LightData* locals[64];
    int localCount = 0;
    static thread_local std::vector<const LightData*> all;
    all.clear();
    for (const LightData& l : frame.lights) {
        if (l.kind == LightKind::Directional) { if (!sun) sun = &l; }
        else all.push_back(&l);
    }
    if (all.size() > size_t(shaders::kMaxLights)) {
        std::partial_sort(all.begin(), all.begin() + shaders::kMaxLights, all.end(), [&](const LightData* a, const LightData* b) {
            Vec3 da = a->position - cam.position, db = b->position - cam.position;
            return glm::dot(da, da) < glm::dot(db, db);
        });
        all.resize(size_t(shaders::kMaxLights));
    }
    // Spots before points, so that the lights of any mesh are too (a variant's cone test runs
    // for its first ones only).
    std::stable_partition(all.begin(), all.end(), [](const LightData* l) { return l->kind == LightKind::Spot; });
    for (const LightData* l : all) locals[localCount++] = l;
    if (sun) {
        float len = glm::length(sun->direction);
        sunDir = len > 1e-6f ? sun->direction / len : Vec3(0, -1, 0);
        sunColor = rgb(sun->color) * sun->intensity;
    }
    float* pos = pass.lightPos;
    float* col = pass.lightColor;
    float* dir = pass.lightDir;
    float* cone = pass.lightCone;
    std::fill(std::begin(pass.lightPos), std::end(pass.lightPos), 0.0f);
    std::fill(std::begin(pass.lightColor), std::end(pass.lightColor), 0.0f);
    std::fill(std::begin(pass.lightDir), std::end(pass.lightDir), 0.0f);
    std::fill(std::begin(pass.lightCone), std::end(pass.lightCone), 0.0f);
    pass.spots = 0;
    for (int i = 0; i < localCount; ++i) {
        const LightData& l = *locals[i];
        pos[i * 4 + 0] = l.position.x; pos[i * 4 + 1] = l.position.y; pos[i * 4 + 2] = l.position.z;
        pos[i * 4 + 3] = 1.0f / std::max(l.range, 1e-3f);
        Vec3 c = rgb(l.color) * l.intensity;
        col[i * 4 + 0] = c.r; col[i * 4 + 1] = c.g; col[i * 4 + 2] = c.b;
        float dl = glm::length(l.direction);
        Vec3 d = dl > 1e-6f ? l.direction / dl : Vec3(0, 0, 1);
        dir[i * 4 + 0] = d.x; dir[i * 4 + 1] = d.y; dir[i * 4 + 2] = d.z;
        if (l.kind == LightKind::Spot) {
            // Full from the inner cone, a soft edge over the outer quarter, none outside.
            float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad;
            const float outer = std::cos(half), inner = std::cos(half * 0.75f);
            dir[i * 4 + 3] = 1.0f / (inner - outer);
            col[i * 4 + 3] = -outer / (inner - outer);
            // t = dot(−l, dir) × scale + offset with l = d / |d|: dot(d, −dir × scale) / |d| + offset.
            for (int k = 0; k < 3; ++k) cone[i * 4 + k] = -d[k] * dir[i * 4 + 3];
            cone[i * 4 + 3] = col[i * 4 + 3];
            pass.lightHalfAngle[i] = half;
            pass.spots |= 1u << i;
        } else {
            dir[i * 4 + 3] = 0;   // every direction is inside a point light's "cone"
            col[i * 4 + 3] = 1;
            pass.lightHalfAngle[i] = math::kPi;
        }
    }
    pass.ambient = rgb(frame.ambientColor) * frame.ambientIntensity;
    pass.sunDir = sunDir;
    pass.sunColor = sunColor;
    pass.lightCount = localCount;
}

bool GlRenderer::Impl::drawBatches(std::vector<Entry>& list, const FrameData& frame, Stats& stats) {
    if (list.empty()) return true;
    instances.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const DrawItem& it = frame.items[list[i].item];
        const MaterialData& mat = it.material;
        Instance& in = instances[i];
        std::memcpy(in.model, glm::value_ptr(it.model), sizeof in.model);
        in.color[0] = mat.color.r; in.color[1] = mat.color.g; in.color[2] = mat.color.b; in.color[3] = mat.color.a;
        in.emission[0] = mat.emission.r; in.emission[1] = mat.emission.g; in.emission[2] = mat.emission.b;
        in.emission[3] = mat.unlit ? 1.0f : 0.0f;
        in.uvScale[0] = mat.textureScale.x; in.uvScale[1] = mat.textureScale.y; in.uvScale[2] = in.uvScale[3] = 0;
    }
    InstanceBuffer& buffer = instanceBuffers[nextInstanceBuffer];
    nextInstanceBuffer = (nextInstanceBuffer + 1) % kInstanceBuffers;
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    const GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(Instance));
    if (bytes > buffer.capacity) {
        buffer.capacity = std::max<GLsizeiptr>(bytes, buffer.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, buffer.capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());

    const GLsizei stride = sizeof(Instance);
    // Where a batch's instances are read from: with base instances the page's vertex array
    // points at the list's buffer once and each draw names its first instance, so draws of one
    // page change no vertex state at all; without, the attributes move to each batch's slice.
    const bool byBase = baseInstance && variants;
    auto pointInstances = [&](size_t base) {
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, emission)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, uvScale)));
    };
    GLuint boundVao = 0, boundTexture = 0;
    unsigned boundVariant = ~0u, boundLights = ~0u;
    bool programReady = false, all = true;
    for (size_t start = 0; start < list.size();) {
        const Entry& first = list[start];
        size_t end = start + 1;
        while (end < list.size() && list[end].mesh == first.mesh && list[end].texture == first.texture &&
               list[end].variant == first.variant && list[end].lights == first.lights)
            ++end;
        if (first.variant != boundVariant || first.lights != boundLights) {
            boundVariant = first.variant;
            boundLights = first.lights;
            programReady = useMeshProgram(first.variant, first.lights);
        }
        const GpuMesh& gm = *first.mesh;
        if (gm.vertexCount > 0 && programReady) {
            const bool newPage = gm.vao != boundVao;
            if (newPage) {
                glBindVertexArray(gm.vao);
                boundVao = gm.vao;
            }
            // GL 3.3 / ES 3.0 have no base instance: there the group's slice is addressed by offset.
            if (newPage || !byBase) pointInstances(byBase ? 0 : start * sizeof(Instance));
            if (first.texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, first.texture);
                boundTexture = first.texture;
            }
            // The programs of flat faces without a texture take every input but the place flat,
            // from a triangle's last corner (the GL's and GL ES's rule unless told otherwise):
            // for them the strip draws the list's picture from fewer corners.
            const bool strip = variants && gm.stripCount > 0 && (first.variant & shaders::kFaceLight) &&
                               !(first.variant & shaders::kTextured);
            const GLenum mode = strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
            const GLint from = strip ? gm.stripFirst : gm.first;
            const GLsizei corners = strip ? gm.stripCount : gm.vertexCount;
            if (byBase)
                glDrawArraysInstancedBaseInstance(mode, from, corners, GLsizei(end - start), GLuint(start));
            else
                glDrawArraysInstanced(mode, from, corners, GLsizei(end - start));
            ++stats.drawCalls;
            ++stats.meshDrawCalls;
            stats.instances += int(end - start);
            stats.meshStrips += strip;
            stats.meshPrograms.set(variants ? first.variant : shaders::kGeneralMeshVariant);
            if (foldsInRange(first.variant)) stats.fogFoldInRange = true;
        }
        all = all && programReady;
        start = end;
    }
    glBindVertexArray(0);
    return all;
}

// What of the window the opaque boxes and planes of this pass surely paint, face by face: the
// sky is drawn after them on the far plane, so it can leave that out. Only shapes some 64 pixels
// across or more on screen are looked at (the road, the pavements, the fronts of buildings: the
// smaller ones hold little and cost the drawing thread as much); a mirrored one is left out (its
// faces turn the other way on screen). A shape drawn in pieces paints its whole faces all the same.
void GlRenderer::Impl::coverSky(const FrameData& frame, const Mat4& viewProj, const Vec3& eye, float pixelsPerSlope, int w, int h) {
    skyCover.reset(w, h);
    coverSeen.assign(frame.items.size(), false);
    for (const Entry& e : opaque) {
        const DrawItem& it = frame.items[e.item];
        const MeshDesc& desc = *it.mesh;
        // A row's copies leave gaps between them: only a single shape fills its box.
        if ((desc.primitive != Primitive::Box && desc.primitive != Primitive::Plane) || desc.count > 1) continue;
        if (coverSeen[e.item]) continue;   // the pieces of one shape: its faces once
        coverSeen[e.item] = true;
        Vec3 lo, hi;
        desc.bounds(lo, hi);
        const Sphere bounds = boundingSphere(lo, hi, it.model);
        const float dist = glm::length(bounds.centre - eye);
        if (dist > bounds.radius && bounds.radius * pixelsPerSlope < float(ScreenCover::kBand) * 4 * (dist - bounds.radius)) continue;
        const glm::mat3 m(it.model);
        if (!(glm::determinant(m) > 0)) continue;
        if (desc.primitive == Primitive::Plane) lo.y = hi.y = desc.offset.y;   // one face, up
        const Vec3 local = glm::inverse(m) * (eye - Vec3(it.model[3]));
        const Mat4 toClip = viewProj * it.model;
        Vec4 corner[8];
        for (int c = 0; c < 8; ++c) corner[c] = toClip * Vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1);
        for (int k = 0; k < 3; ++k)
            for (int side = 0; side < 2; ++side) {
                if (desc.primitive == Primitive::Plane && (k != 1 || side == 0)) continue;
                // Front-facing: the eye is outside the face's side of the box.
                if (side ? !(local[k] > hi[k]) : !(local[k] < lo[k])) continue;
                const int a = 1 << ((k + 1) % 3), b = 1 << ((k + 2) % 3), base = side << k;
                const Vec4 face[4] = {corner[base], corner[base | a], corner[base | a | b], corner[base | b]};
                skyCover.addFace(face, 4);
            }
    }
}

// Opaque draws: one batch per program variant, shape and texture (so each is one draw call),
// the instances of a batch nearest first, and the batches of a variant by their nearest
// instance. What is drawn first fills the depth buffer, and the fragments it hides are
// rejected before their shader runs.
void GlRenderer::Impl::sortFrontToBack(std::vector<Entry>& list) {
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.lights != b.lights) return a.lights < b.lights;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.depth != b.depth ? a.depth < b.depth : a.item < b.item;
    });
    groups.clear();
    for (size_t start = 0; start < list.size();) {
        size_t end = start + 1;
        while (end < list.size() && list[end].mesh == list[start].mesh && list[end].texture == list[start].texture &&
               list[end].variant == list[start].variant && list[end].lights == list[start].lights)
            ++end;
        groups.push_back({start, end, list[start].variant, list[start].depth});
        start = end;
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.variant != b.variant) return a.variant < b.variant;
        return a.depth != b.depth ? a.depth < b.depth : a.start < b.start;
    });
    scratch.clear();
    for (const Group& g : groups) scratch.insert(scratch.end(), list.begin() + std::ptrdiff_t(g.start), list.begin() + std::ptrdiff_t(g.end));
    list.swap(scratch);
}

// The point and spot lights of the pass that can reach the mesh: within range of its bounds
// and, for a spot, with the bounds not wholly outside the cone. One that cannot adds exactly
// nothing (its fall-off is zero from its range on, its cone factor zero outside the cone), so
// the mesh's variant leaves it out and draws the same picture. The bounds are the shape's box
// as the model places it (a long road block lies mostly far from a lamp its bounding sphere
// would take in), or its bounding sphere where the model shears the box. The margins take up
// the rounding of the positions the fragments are shaded at.
unsigned GlRenderer::Impl::lightsReaching(const Vec3& lo, const Vec3& hi, const Mat4& model) const {
    if (pass.lightCount == 0) return 0;
    const Vec3 half = (hi - lo) * 0.5f;
    const Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    // The box's half edges in the world, and whether they are square to each other.
    const Vec3 edge[3] = {Vec3(model[0]) * half.x, Vec3(model[1]) * half.y, Vec3(model[2]) * half.z};
    float len[3], radius = 0;
    for (int k = 0; k < 3; ++k) {
        len[k] = glm::length(edge[k]);
        radius += len[k];
    }
    radius = radius * 1.01f + 0.01f;
    bool square = true;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (len[k] > 1e-6f && len[j] > 1e-6f && std::abs(glm::dot(edge[k], edge[j])) > 1e-4f * len[k] * len[j]) square = false;
    }
    unsigned reached = 0;
    for (int i = 0; i < pass.lightCount; ++i) {
        const Vec3 at(pass.lightPos[i * 4], pass.lightPos[i * 4 + 1], pass.lightPos[i * 4 + 2]);
        const float range = 1.0f / pass.lightPos[i * 4 + 3];   // w = 1 / range
        const Vec3 toCentre = centre - at;
        const float dist = glm::length(toCentre);
        if (dist >= range + radius) continue;
        if (square) {
            // The nearest point of the box to the light.
            Vec3 outside(0);
            for (int k = 0; k < 3; ++k) {
                if (len[k] <= 1e-6f) continue;
                const float along = glm::dot(-toCentre, edge[k]) / len[k];
                outside += edge[k] / len[k] * (along - std::clamp(along, -len[k], len[k]));
            }
            if (glm::length(outside) >= range * 1.001f + 0.01f) continue;
        }
        const float cone = pass.lightHalfAngle[i];
        if (cone < math::kPi && dist > radius) {
            const Vec3 axis(pass.lightDir[i * 4], pass.lightDir[i * 4 + 1], pass.lightDir[i * 4 + 2]);
            const float off = std::acos(std::clamp(glm::dot(toCentre, axis) / dist, -1.0f, 1.0f));
            if (off - std::asin(radius / dist) >= cone + 0.01f) continue;
        }
        if (cone < math::kPi && square) {
            // A plane through the light that has the whole cone on one side and every corner
            // of the box on the other: the one touching the cone along its edge nearest the
            // box's centre, or the one across the light's back.
            const Vec3 axis(pass.lightDir[i * 4], pass.lightDir[i * 4 + 1], pass.lightDir[i * 4 + 2]);
            const Vec3 across = toCentre - axis * glm::dot(toCentre, axis);
            const float acrossLen = glm::length(across);
            const float edgeAngle = cone + 0.01f;
            const Vec3 side = acrossLen > 1e-4f ? axis * -std::sin(edgeAngle) + across / acrossLen * std::cos(edgeAngle) : Vec3(0);
            bool beside = acrossLen > 1e-4f && edgeAngle < math::kPi * 0.5f, behind = edgeAngle < math::kPi * 0.5f;
            for (int c = 0; c < 8 && (beside || behind); ++c) {
                const Vec3 corner = toCentre + edge[0] * (c & 1 ? 1.0f : -1.0f) + edge[1] * (c & 2 ? 1.0f : -1.0f) +
                                    edge[2] * (c & 4 ? 1.0f : -1.0f);
                const float margin = 0.01f + 1e-4f * glm::length(corner);
                if (glm::dot(corner, side) <= margin) beside = false;
                if (glm::dot(corner, axis) >= -margin) behind = false;
            }
            if (beside || behind) continue;
        }
        reached |= 1u << i;
    }
    return reached;
}

// Whether every fogged face lit whole in this pass keeps its lit colour within [0, 1], and the
// fog its colour: the line from the one to the other then stays inside too, so the fold's clamp
// would never act and its pixels may skip it. A face's light runs from the ambient alone (turned
// away from the sun) to the ambient and all of the sun; an unlit face takes its colour as it is.
bool GlRenderer::Impl::fogStaysInRange(const FrameData& frame) const {
    auto inside = [](float v) { return v >= 0.0f && v <= 1.0f; };
    for (int k = 0; k < 3; ++k)
        if (!inside(pass.fogColor[k])) return false;
    const Vec3 dim = pass.ambient + glm::min(pass.sunColor, Vec3(0)), bright = pass.ambient + glm::max(pass.sunColor, Vec3(0));
    for (const std::vector<Entry>* list : {&opaque, &transparent})
        for (const Entry& e : *list) {
            if (e.variant != kFoggedFaceColour) continue;
            const MaterialData& mat = frame.items[e.item].material;
            const Vec3 paint = rgb(mat.color), glow = rgb(mat.emission);
            const Vec3 lo = mat.unlit ? Vec3(1) : dim, hi = mat.unlit ? Vec3(1) : bright;
            for (int k = 0; k < 3; ++k)
                if (!inside(paint[k] * lo[k] + glow[k]) || !inside(paint[k] * hi[k] + glow[k])) return false;
        }
    return true;
}

// A long opaque shape that the lights reach only in part (a road block under the headlights)
// or that runs from near the camera into the fog is drawn in pieces across its longest side,
// each with the lights that reach that piece and with fog only if it reaches the fog: the
// pixels of the rest are not shaded for what adds nothing there. Neighbouring pieces alike in
// both are drawn as one. False when it is drawn whole.
bool GlRenderer::Impl::addPieces(const DrawItem& it, const GpuMesh& whole, const Vec3& lo, const Vec3& hi, size_t index,
                                  GLuint texture, unsigned lights, bool fogged, const Vec3& fwd, const Vec3& eye) {
    constexpr float kLongest = 16, kWide = 2, kPiece = 4;   // metres
    constexpr int kMaxPieces = 16, kMaxVertices = 96;
    const MeshDesc& desc = *it.mesh;
    int axis = 0;
    float longest = 0;
    for (int k = 0; k < 3; ++k) {
        const float len = glm::length(Vec3(it.model[k])) * (hi[k] - lo[k]);
        if (len > longest) { longest = len; axis = k; }
    }
    // Long and wide: a road block, not a painted line along it, whose pixels are few.
    float across = 0;
    for (int k = 0; k < 3; ++k)
        if (k != axis) across = std::max(across, glm::length(Vec3(it.model[k])) * (hi[k] - lo[k]));
    if (longest < kLongest || across < kWide) return false;
    if (whole.vertexCount > kMaxVertices) return false;
    const int count = std::min(kMaxPieces, int(std::ceil(longest / kPiece)));
    unsigned reach[kMaxPieces];
    bool inFog[kMaxPieces], same = true;
    for (int i = 0; i < count; ++i) {
        Vec3 a = lo, b = hi;
        a[axis] = lo[axis] + (hi[axis] - lo[axis]) * (float(i) / float(count));
        b[axis] = lo[axis] + (hi[axis] - lo[axis]) * (float(i + 1) / float(count));
        reach[i] = lightsReaching(a, b, it.model) & lights;
        inFog[i] = fogged && reachesFog(boundingSphere(a, b, it.model), eye);
        same = same && reach[i] == lights && inFog[i] == fogged;
    }
    if (same) return false;
    for (int first = 0; first < count;) {
        int last = first + 1;
        while (last < count && reach[last] == reach[first] && inFog[last] == inFog[first]) ++last;
        const GpuMesh* gm = &meshes.piece(desc, it.material.smooth, axis, count, first, last, instanceBuffer);
        Vec3 mid = (lo + hi) * 0.5f;
        mid[axis] = lo[axis] + (hi[axis] - lo[axis]) * (float(first + last) * 0.5f / float(count));
        const float depth = glm::dot(Vec3(it.model * Vec4(mid, 1)) - eye, fwd);
        const unsigned variant = shaders::meshVariant(std::popcount(reach[first]), std::popcount(reach[first] & pass.spots),
                                                      texture != textures.white(), inFog[first], gm->flatFaces);
        if (gm->vertexCount > 0) opaque.push_back({gm, texture, variant, reach[first], depth, index});
        ++piecesDrawn;
        first = last;
    }
    return true;
}

void GlRenderer::Impl::drawCamera(const FrameData& frame, const CameraData& cam, bool first, int w, int h, Stats& stats) {
    const float aspect = float(w) / float(std::max(h, 1));
    const Vec3 fwd = cam.rotation * Vec3(0, 0, 1);
    const Vec3 up = cam.rotation * Vec3(0, 1, 0);
    const float nearPlane = std::max(cam.nearPlane, 1e-4f);
    const float farPlane = std::max(cam.farPlane, nearPlane * 1.001f);
    const Mat4 view = glm::lookAtLH(cam.position, cam.position + fwd, up);
    const Mat4 proj = glm::perspectiveLH_NO(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad, aspect, nearPlane, farPlane);
    const Mat4 viewProj = proj * view;

    if (first) {
        const Color& c = cam.clearColor;
        auto tinted = [&](float v, int k) { return std::clamp(v, 0.0f, 1.0f) * pass.tint[3] + pass.tint[k]; };
        glClearColor(tinted(c.r, 0), tinted(c.g, 1), tinted(c.b, 2), c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    ++passId;
    pass.viewProj = viewProj;
    pass.camPos = cam.position;
    const FogData& fog = frame.fog;
    pass.fogColor[0] = fog.color.r; pass.fogColor[1] = fog.color.g; pass.fogColor[2] = fog.color.b;
    pass.fogColor[3] = fog.enabled ? 1.0f : 0.0f;
    // (end − distance) / (end − start) as one multiply-add per pixel.
    pass.fogRange[1] = -1.0f / std::max(fog.end - fog.start, 1e-3f);
    pass.fogRange[0] = -fog.end * pass.fogRange[1];
    pass.fogNear = std::min(fog.start, fog.end);
    setLights(frame, cam);

    // Sort into batches: opaque by variant, shape and texture, nearest first; transparent back
    // to front.
    opaque.clear();
    transparent.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.mesh) continue;
        const GpuMesh* gm = &meshes.get(*it.mesh, it.material.smooth, instanceBuffer);
        GLuint tex = textures.get(it.material.texture);
        Vec3 lo, hi;
        it.mesh->bounds(lo, hi);
        // Unlit meshes are not shaded by any light, and black ones (blob shadows) show none:
        // the light multiplies their colour. Both take the variant without lights.
        const Color& paint = it.material.color;
        const bool black = paint.r == 0 && paint.g == 0 && paint.b == 0;
        const unsigned lights = it.material.unlit || black ? 0u : lightsReaching(lo, hi, it.model);
        const bool fogged = reachesFog(boundingSphere(lo, hi, it.model), cam.position);
        if ((lights || fogged) && variants && !it.material.transparent &&
            addPieces(it, *gm, lo, hi, i, tex, lights, fogged, fwd, cam.position))
            continue;
        const unsigned variant = shaders::meshVariant(std::popcount(lights), std::popcount(lights & pass.spots),
                                                      tex != textures.white(), fogged, gm->flatFaces);
        const Vec3 centre = Vec3(it.model * Vec4((lo + hi) * 0.5f, 1));
        const float depth = glm::dot(centre - cam.position, fwd);
        (it.material.transparent ? transparent : opaque).push_back({gm, tex, variant, lights, depth, i});
    }
    sortFrontToBack(opaque);
    std::stable_sort(transparent.begin(), transparent.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    pass.fogInRange = pass.tinted && !pass.grey && fogStaysInRange(frame);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // outward faces are clockwise on screen in our left-handed frame
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    const bool opaqueDrawn = drawBatches(opaque, frame, stats);

    // The sky after the opaque meshes: only uncovered pixels pay for it. With the variants, the
    // pixels some opaque face surely covers are left out as well: the sky is drawn as the
    // rectangles round the rest, in one draw (its colour depends on the pixel alone, so the
    // pieces draw what the whole-window triangle would there).
    const bool skyWanted = first && cam.clearWithSky;
    const bool plain = !pass.grey && !pass.tinted;
    GlShader* skyShader = skyWanted && variants && opaqueDrawn ? (frame.sky.stars > 0 ? starryPieces : skyPieces)[plain].get() : nullptr;
    const bool inPieces = skyShader != nullptr;
    if (skyWanted && !inPieces) skyShader = sky.get();
    if (inPieces) {
        const float pixelsPerSlope = float(h) * 0.5f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
        coverSky(frame, viewProj, cam.position, pixelsPerSlope, w, h);
        skyCorners.clear();
        long gap = 0;
        for (const ScreenCover::Rect& r : skyCover.gaps()) {
            gap += long(r.w) * long(r.h);
            const float x0 = float(r.x) / float(w) * 2 - 1, x1 = float(r.x + r.w) / float(w) * 2 - 1;
            const float y0 = float(r.y) / float(h) * 2 - 1, y1 = float(r.y + r.h) / float(h) * 2 - 1;
            skyCorners.insert(skyCorners.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
        stats.skyPixelsSpared = int(long(w) * long(h) - gap);
    }
    if (skyShader && !(inPieces && skyCorners.empty())) {
        const GlShader& sky = *skyShader;
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        sky.use();
        const glm::mat3 dir = pixelDirections(viewProj, cam.position, w, h);
        glUniformMatrix3fv(sky.uniform("uPixelDir"), 1, GL_FALSE, glm::value_ptr(dir));
        glUniform3fv(sky.uniform("uZenith"), 1, glm::value_ptr(rgb(frame.sky.zenith)));
        glUniform3fv(sky.uniform("uHorizon"), 1, glm::value_ptr(rgb(frame.sky.horizon)));
        glUniform3fv(sky.uniform("uGround"), 1, glm::value_ptr(rgb(frame.sky.ground)));
        glUniform1f(sky.uniform("uStars"), frame.sky.stars);
        glUniform4f(sky.uniform("uFogColor"), fog.color.r, fog.color.g, fog.color.b, fog.enabled ? 1.0f : 0.0f);
        glUniform1i(sky.uniform("uGrey"), pass.grey ? 1 : 0);
        glUniform4fv(sky.uniform("uTint"), 1, pass.tint);
        if (inPieces) {
            if (!skyVao) {
                glGenVertexArrays(1, &skyVao);
                glGenBuffers(1, &skyVbo);
                glBindVertexArray(skyVao);
                glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
            }
            glBindVertexArray(skyVao);
            glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skyCorners.size() * sizeof(float)), skyCorners.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(skyCorners.size() / 2));
        } else {
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        ++stats.drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawBatches(transparent, frame, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void GlRenderer::render(const FrameData& frame, int width, int height) {
    Impl& m = *impl_;
    stats_ = {};
    m.piecesDrawn = 0;
    // Sprites no image holds any more leave the GPU; one shown again later is loaded afresh.
    for (const std::string& path : sprites::takeUnloaded()) m.textures.unload(path);
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Under an opaque backdrop the cameras' pictures cannot show: they are not drawn (nor
    // their programs built on a first frame such as the logo's).
    const size_t backdrop = opaqueBackdrop(frame.ui, width, height);
    const bool hidden = backdrop < frame.ui.size();
    const bool grey = !hidden && std::any_of(frame.cameras.begin(), frame.cameras.end(), [](const CameraData& c) { return c.greyscale; });
    // The variants draw the grey tone themselves; the general path through its own pass.
    const bool greyscale = grey && !m.variants;
    m.pass.grey = grey && m.variants;
    // They also mix in the translucent layers the UI begins with: one full-screen blend less.
    std::fill(std::begin(m.pass.tint), std::end(m.pass.tint), 0.0f);
    m.pass.tint[3] = 1;
    const size_t tints = m.variants && !hidden && !frame.cameras.empty() ? leadingTint(frame.ui, width, height, m.pass.tint) : 0;
    m.pass.tinted = tints > 0;

    // Where the picture is drawn: the window itself or, without a depth buffer there, our own
    // target, copied to the window at the end. The general path's grey-tone pass reads the
    // scene from a target of its own.
    if (!m.direct) m.final.ensure(width, height);
    const GLuint out = m.direct ? 0 : m.final.fbo;
    if (greyscale) m.scene.ensure(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, greyscale ? m.scene.fbo : out);
    glViewport(0, 0, width, height);
    if (frame.cameras.empty() || hidden) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        for (size_t i = 0; i < frame.cameras.size(); ++i) m.drawCamera(frame, frame.cameras[i], i == 0, width, height, stats_);
    }

    if (greyscale) {
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.scene.color);
        if (const GlShader* grey = m.grey.get()) {
            grey->use();
            glUniform1i(grey->uniform("uTex"), 0);
            glBindVertexArray(m.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++stats_.drawCalls;
        } else {
            // Without its program (logged) the pass copies the colours through.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, out);
        }
    }

    stats_.uiQuads = m.ui.draw(frame.ui, hidden ? backdrop : tints, width, height, m.textures);
    stats_.uiSamplings = m.ui.lastSamplings();
    stats_.uiCovered = m.ui.lastCoveredQuads();
    stats_.uiBatches = m.ui.lastBatches();
    stats_.uiTwoChannel = m.ui.lastTwoChannelQuads();
    stats_.uiTints = int(tints);
    stats_.meshPieces = m.piecesDrawn;
    stats_.textures = int(m.textures.size());

    if (!m.direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else if (m.keep) {
        // A copy for readPixels: after the swap the window's back buffer holds nothing certain.
        m.final.ensure(width, height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.final.fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // One frame in flight: the last one is finished before this one is handed over, so the
    // driver never queues more (a software rasteriser holds each queued frame's work in
    // memory; a swap need not even flush, a pbuffer's does nothing).
    if (m.inFlight) {
        glClientWaitSync(m.inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
        glDeleteSync(m.inFlight);
    }
    m.inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    m.hasFrame = m.keep || !m.direct;
}

bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    if (!m.hasFrame) return false;
    width = m.final.width;
    height = m.final.height;
    std::vector<std::uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; pictures start at the top.
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * row, raw.data() + size_t(height - 1 - y) * row, row);
    // The window shows the picture opaque whatever alpha the materials left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace engine::render
