/*
 * Connects mesh renderers to their JSON data and to the world's render system. The two codecs turn
 * JSON into a MeshDesc and a MaterialSlot and refuse values that must not reach the mesh builder.
 * Material reads fall through from the own copy to the shared one to a default, while colour and
 * texture writes go through material(), which splits off an own copy first. The lifecycle methods
 * pass the component to the RenderSystem if the world has one.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
const TypeInfo& meshInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = "Mesh";
        TypeBuilder<MeshDesc> b(i);
        b.field("primitive", &MeshDesc::primitive)
         .field("size", &MeshDesc::size)
         .field("offset", &MeshDesc::offset)
         .field("segments", &MeshDesc::segments)
         .field("axis", &MeshDesc::axis)
         .field("objPath", &MeshDesc::objPath)
         .field("count", &MeshDesc::count)
         .field("step", &MeshDesc::step);
        return i;
    }();
    return info;
}

// One object for the whole program, held by every renderer built without a material: a write
// through sharedMaterial() on one of them shows on all the others.
std::shared_ptr<MaterialData> defaultMaterial() {
    static const auto m = std::make_shared<MaterialData>();
    return m;
}
} // namespace

bool FieldCodec<MeshDesc>::load(MeshDesc& v, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
    // The checks below read v after it is filled, so a false return can leave the refused values
    // in it.
    if (!detail::loadStruct(&v, meshInfo(), j, ctx, error)) return false;
    // The mesh builder divides the circle by the segment count and picks the axis by index.
    if (v.segments < 3 || v.segments > 256) { error = "segments: expected 3..256"; return false; }
    if (v.axis < 0 || v.axis > 2) { error = "axis: expected 0 (x), 1 (y) or 2 (z)"; return false; }
    if (v.primitive == Primitive::Obj && v.objPath.empty()) { error = "objPath: an Obj mesh needs a file"; return false; }
    // Stricter than buildMesh, which clamps: a count of 300 is an error here, where the builder
    // would make 256 copies.
    if (v.count < 1 || v.count > kMaxRowCopies) { error = "count: expected 1.." + std::to_string(kMaxRowCopies); return false; }
    return true;
}

bool FieldCodec<MaterialSlot>::load(MaterialSlot& v, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
    // Dropped before the value is looked at, since currentMaterial() would otherwise go on
    // preferring the old copy to the loaded material.
    v.own.reset();
    if (j.is_string()) {
        v.path = j.get<std::string>();
        v.shared = loadSharedMaterial(v.path);
        if (!v.shared) { error = "material not found: " + v.path; return false; }
        return true;
    }
    if (j.is_object()) {
        // Parsed into a fresh object, so bad keys leave v.shared as it was.
        auto m = std::make_shared<MaterialData>();
        if (!parseMaterial(j, *m, ctx, error)) return false;
        v.path.clear();
        v.shared = std::move(m);
        return true;
    }
    error = "expected a material path or an object of material keys";
    return false;
}

void FieldCodec<MaterialSlot>::copy(const MaterialSlot& s, MaterialSlot& d, const CloneMap&) {
    // Copies share the material; a copied own material stays the copy's own.
    d.path = s.path;
    d.shared = s.shared;
    d.own = s.own ? std::make_shared<MaterialData>(*s.own) : nullptr;
}

MeshRenderer::MeshRenderer() { materialSlot.shared = defaultMaterial(); }
MeshRenderer::~MeshRenderer() = default;

const MaterialData& MeshRenderer::currentMaterial() const {
    if (materialSlot.own) return *materialSlot.own;
    // The static pointer inside defaultMaterial() keeps the object alive, so the returned
    // reference outlasts the temporary.
    return materialSlot.shared ? *materialSlot.shared : *defaultMaterial();
}

MaterialData& MeshRenderer::sharedMaterial() {
    if (!materialSlot.shared) materialSlot.shared = std::make_shared<MaterialData>();
    return *materialSlot.shared;
}

MaterialData& MeshRenderer::material() {
    // From here on, changes to the shared material no longer show on this renderer.
    if (!materialSlot.own) materialSlot.own = std::make_shared<MaterialData>(currentMaterial());
    return *materialSlot.own;
}

bool MeshRenderer::setSharedMaterial(const std::string& resourcePath) {
    auto m = loadSharedMaterial(resourcePath);
    if (!m) return false;
    materialSlot.path = resourcePath;
    materialSlot.shared = std::move(m);
    // References handed out earlier by material() end here.
    materialSlot.own.reset();
    return true;
}

void MeshRenderer::setColor(const std::string& property, const Color& c) {
    if (property == "_Color" || property == "_MainColor") material().color = c;
    else if (property == "_EmissionColor") material().emission = c;
    else log::warning("RENDER", "no colour property \"" + property + "\" on " + gameObject().path());
}

// Reading never makes an own copy; any name but "_EmissionColor" gives the main colour, without a
// warning.
Color MeshRenderer::getColor(const std::string& property) const {
    if (property == "_EmissionColor") return currentMaterial().emission;
    return currentMaterial().color;
}

void MeshRenderer::setTexture(const std::string& resourcePath) { material().texture = resourcePath; }

void MeshRenderer::awake() {
    if (RenderSystem* s = RenderSystem::of(world())) s->add(*this);
}

void MeshRenderer::onEnable() {
    if (RenderSystem* s = RenderSystem::of(world())) s->enable(*this);
}

void MeshRenderer::onDisable() {
    if (RenderSystem* s = RenderSystem::of(world())) s->disable(*this);
}

bool MeshRenderer::isVisible() const {
    // The catch-up must come before visible_ is read; an object outside a world just returns the
    // stored answer.
    if (!watched_)
        if (World* w = gameObject().world())
            if (RenderSystem* s = RenderSystem::of(*w)) s->catchUp(const_cast<MeshRenderer&>(*this));
    return visible_;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
     .field("material", &MeshRenderer::materialSlot)
     .field("drawn", &MeshRenderer::drawn);
}

} // namespace engine
