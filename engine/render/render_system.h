#pragma once
// The scene side of rendering, in every world (headless ones too):
//   afterLateUpdate  the visibility of each enabled mesh renderer to the enabled cameras, with
//                    onBecameVisible / onBecameInvisible on the transitions (the game recycles
//                    traffic cars on "no longer seen", so this runs without a window as well).
//                    A world that does not draw tests only the renderers someone listens to:
//                    those on an object with a visibility handler and those asked isVisible().
//   draw             cameras in depth order, one draw item per seen renderer, the sun and the
//                    eight point / spot lights nearest the main camera
// Renderers, cameras and lights register themselves when created, and renderers say when they
// are enabled and disabled, so a frame costs in proportion to the enabled ones (a pool's parked
// cars cost nothing), not to the number of objects. World matrices are computed once per
// transform per pass, parents first (memoised), never by walking the chain for every item; the
// draw takes those of the visibility pass when no pose has changed since.
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;

// A camera's view volume as six planes (normals pointing inwards).
struct Frustum {
    Vec4 planes[6];
    static Frustum fromMatrix(const Mat4& viewProjection);
    // An oriented box: `model` maps the local box [min, max] into world space.
    bool intersectsBox(const Mat4& model, const Vec3& localMin, const Vec3& localMax) const;
};

class RenderSystem final : public WorldSystem {
public:
    void afterLateUpdate(World& world) override;
    void draw(World& world, FrameData& frame) override;

    void add(MeshRenderer& r);
    // On the renderer's onEnable / onDisable.
    void enable(MeshRenderer& r);
    void disable(MeshRenderer& r);
    // Keeps the renderer's visibility current even in a world that does not draw.
    void watch(MeshRenderer& r);
    // The first isVisible() on a renderer left out so far: watched from now on, and its answer
    // brought up to date against the cameras of the last pass.
    void catchUp(MeshRenderer& r);
    void componentAdded(Component& c) override;
    void objectDestroyed(GameObject&) override { pruneDue_ = true; }
    void add(Camera& c);
    void add(Light& l);

    // Enabled cameras, sorted by depth (stable), as of the last call.
    const std::vector<Camera*>& activeCameras(World& world);
    // The world matrix of a transform; those of parents are memoised for the current pass.
    Mat4 worldMatrix(const Transform& t);

    static RenderSystem* of(World& world);

private:
    void beginPass();
    const Mat4& parentMatrix(const Transform& t);
    bool inView(const MeshRenderer& r, const Mat4& model) const;   // by the last pass's cameras
    void tidyEnabled();   // starts the list on its first call
    std::vector<Ref<MeshRenderer>> renderers_;   // every one added, in that order
    // The enabled renderers, in the order they were added (their draw items keep that order):
    // a disabled one leaves a hole, one enabled again goes to the end, until tidied. Kept from
    // the first pass of a world that draws on (one that does not tests only those listened to).
    bool listing_ = false;
    std::vector<MeshRenderer*> enabled_;
    size_t enabledInOrder_ = 0;                // enabled_[0, this) in order and without holes
    bool enabledHoles_ = false;
    std::vector<Ref<MeshRenderer>> left_;      // disabled since the last pass: "not seen" then
    std::uint64_t added_ = 0;
    long long passFrame_ = -1;                 // the frame of the last visibility pass while drawing
    std::uint64_t passPoses_ = 0;              // Transform::poseChanges() at its end
    std::vector<Ref<MeshRenderer>> watched_;   // the renderers listened to
    bool pruneDue_ = false;                    // something was destroyed since the last prune
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Camera*> sortedCameras_;
    std::unordered_map<const Transform*, Mat4> matrices_;
    std::vector<Frustum> frusta_;
};

} // namespace engine
