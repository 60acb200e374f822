#pragma once
// Draws a mesh (a primitive or an OBJ file) with a material, and knows whether any camera sees it.
//
// Data:
//   { "type": "MeshRenderer",
//     "mesh": { "primitive": "Cylinder", "size": [0.6, 0.25, 0.6], "offset": [0, 0.3, 0],
//               "segments": 12, "axis": 0, "objPath": "" },
//     "material": "Materials/Chrome" }                       // a shared material file, or
//     "material": { "color": [1, 0, 0, 1], "unlit": true }    // this template's own material
//
// Material sharing: every renderer made from the same template (or naming the same file) shares
// one material. material() gives this renderer its own copy on first use, so painting one car
// never paints another; sharedMaterial() is the common one (writing it changes them all).
// Visibility: the render system tests the mesh bounds against every enabled camera after the
// frame's late updates; onBecameVisible / onBecameInvisible reach every component of the object
// when the answer changes. A disabled renderer or inactive object drops out silently and starts
// again from "not seen".
// "drawn": false makes a sight volume: tested for visibility like any renderer, never drawn (a
// box round a whole model, so a listener hears "no longer seen" only once all of it is gone).
#include "engine/render/frame.h"
#include "engine/render/mesh_desc.h"
#include "engine/scene/component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The "material" field: a resource path or an inline material, plus the per-renderer copy.
struct MaterialSlot {
    std::string path;                       // "" for an inline material
    std::shared_ptr<MaterialData> shared;   // never null once loaded
    std::shared_ptr<MaterialData> own;      // this renderer's copy, made on first write
};

template <> struct FieldCodec<MeshDesc> {
    static bool load(MeshDesc& v, const nlohmann::json& j, LoadContext& ctx, std::string& error);
    static void copy(const MeshDesc& s, MeshDesc& d, const CloneMap&) { d = s; }
};

template <> struct FieldCodec<MaterialSlot> {
    static bool load(MaterialSlot& v, const nlohmann::json& j, LoadContext& ctx, std::string& error);
    static void copy(const MaterialSlot& s, MaterialSlot& d, const CloneMap&);
};

class MeshRenderer : public Component {
public:
    MeshDesc mesh;
    MaterialSlot materialSlot;
    bool drawn = true;   // false: tested for visibility only

    MeshRenderer();
    ~MeshRenderer() override;

    // The material the renderer draws with: its own copy if it has one, else the shared one.
    const MaterialData& currentMaterial() const;
    MaterialData& sharedMaterial();
    // This renderer's own material, copied from the shared one on the first call.
    MaterialData& material();
    // Replaces the shared material by a material file and drops the own copy. False (logged)
    // when the file does not load; the renderer then keeps what it had.
    bool setSharedMaterial(const std::string& resourcePath);
    bool hasOwnMaterial() const { return materialSlot.own != nullptr; }

    // Colour properties: "_Color" and "_MainColor" (the same colour), "_EmissionColor".
    void setColor(const std::string& property, const Color& c);
    Color getColor(const std::string& property = "_Color") const;
    void setTexture(const std::string& resourcePath);   // the main texture

    // Seen by at least one enabled camera at the last visibility pass. (A world that does not
    // draw tests only renderers someone listens to; the first call here makes this one such.)
    bool isVisible() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<MeshRenderer>& t);

private:
    friend class RenderSystem;
    bool visible_ = false;
    long long testedFrame_ = -1;   // frame of the last visibility test (for the draw's culling)
    bool watched_ = false;         // tested even when the world does not draw
    std::uint64_t order_ = 0;      // place among the render system's renderers (the order drawn)
    std::ptrdiff_t enabledAt_ = -1;   // index in the render system's enabled list; −1: not in it
    Mat4 model_{1.0f};             // world matrix of the last visibility test
};

} // namespace engine
