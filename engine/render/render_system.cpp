/*
 * Works out which mesh renderers the enabled cameras can see, tells components when that changes,
 * and collects cameras, draw items and lights for a frame. The visibility pass leaves its answer
 * on each renderer it tests (visible_, testedFrame_, model_); draw uses that answer only when it
 * carries the current frame number and tests the others itself. Disabling leaves null entries in
 * enabled_, so tidyEnabled has to run before a walk over it. Both passes start by emptying
 * matrices_, so a parent's matrix is shared within a pass but not across passes.
 */
#include "engine/render/render_system.h"

#include "engine/render/camera.h"
#include "engine/render/greyscale_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/platform/platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(MeshRenderer)
ENGINE_COMPONENT(Camera)
ENGINE_COMPONENT(Light)

namespace {
[[maybe_unused]] const bool registered = [] {
    registerEnumNames<Primitive>({"Box", "Cylinder", "Wedge", "Plane", "Sphere", "Quad", "Obj"});
    registerEnumNames<LightKind>({"Directional", "Point", "Spot"});
    World::registerDefaultSystem([] { return std::make_unique<RenderSystem>(); });
    return true;
}();

constexpr size_t kMaxLocalLights = 8;

template <class T>
void prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
} // namespace

// ---------------------------------------------------------------- frustum

Frustum Frustum::fromMatrix(const Mat4& m) {
    // Rows of the clip matrix (glm is column-major); clip depth −1..1.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // A point is inside when -w <= x <= w, and likewise for y and z, so each side becomes one dot
    // product that must not be negative. For clip x = -2 and w = 1, r3 + r0 gives -1: outside the
    // left plane.
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes[0] = r3 + r0;  // left
    f.planes[1] = r3 - r0;  // right
    f.planes[2] = r3 + r1;  // bottom
    f.planes[3] = r3 - r1;  // top
    f.planes[4] = r3 + r2;  // near
    f.planes[5] = r3 - r2;  // far
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

// Compares the centre's signed distance to each plane with the box's half extent along that
// plane's normal. With half = (1, 2, 3), no rotation or scale, and normal (1, 0, 0), the radius is
// 1: a centre at -0.5 passes, one at -1.5 is rejected. The answer errs towards true, since a box
// outside near a corner may be wholly behind no single plane.
bool Frustum::intersectsBox(const Mat4& model, const Vec3& localMin, const Vec3& localMax) const {
    const Vec3 centre = Vec3(model * Vec4((localMin + localMax) * 0.5f, 1));
    const Vec3 half = (localMax - localMin) * 0.5f;
    const Vec3 ax(model[0]), ay(model[1]), az(model[2]);
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        const float dist = glm::dot(n, centre) + p.w;
        const float radius = half.x * std::abs(glm::dot(n, ax)) + half.y * std::abs(glm::dot(n, ay)) + half.z * std::abs(glm::dot(n, az));
        if (dist < -radius) return false;
    }
    return true;
}

// ---------------------------------------------------------------- system

RenderSystem* RenderSystem::of(World& world) { return world.system<RenderSystem>(); }

namespace {
bool hasVisibilityHandler(const GameObject& go) {
    for (auto& c : go.components()) if (c->type().hasVisibilityHandler) return true;
    return false;
}
} // namespace

// A handler already on the object is found here; one that arrives after the renderer is caught by
// componentAdded, so either order ends with the renderer watched.
void RenderSystem::add(MeshRenderer& r) {
    r.order_ = added_++;
    renderers_.emplace_back(&r);
    if (hasVisibilityHandler(r.gameObject())) watch(r);
}

void RenderSystem::enable(MeshRenderer& r) {
    // Before the list is started there is nothing to update, as tidyEnabled gathers the active
    // renderers itself. An index of 0 or more means already listed, so a repeated call adds no
    // duplicate.
    if (!listing_ || r.enabledAt_ >= 0) return;
    r.enabledAt_ = std::ptrdiff_t(enabled_.size());
    enabled_.push_back(&r);
}

void RenderSystem::disable(MeshRenderer& r) {
    if (r.enabledAt_ < 0) return;
    // A hole instead of an erase keeps the enabledAt_ of all the others right and the cost
    // constant.
    enabled_[size_t(r.enabledAt_)] = nullptr;
    r.enabledAt_ = -1;
    enabledHoles_ = true;
    left_.emplace_back(&r);
}

void RenderSystem::tidyEnabled() {
    if (!listing_) {
        // Must be set before the loop, because enable returns at once while it is false.
        listing_ = true;
        for (auto& ref : renderers_)
            if (MeshRenderer* r = ref.get(); r && r->isActiveAndEnabled()) enable(*r);
    }
    if (!enabledHoles_ && enabledInOrder_ == enabled_.size()) return;
    // Example with orders A0, B1, C2 where B was disabled and enabled again: [A, null, C, B] with
    // enabledInOrder_ 3 compacts to [A, C, B] with inOrder 2, and the merge gives [A, B, C].
    // Survivors of the ordered part stay ordered, so only the tail needs sorting.
    size_t kept = 0, inOrder = 0;
    for (size_t i = 0; i < enabled_.size(); ++i) {
        if (!enabled_[i]) continue;
        if (i < enabledInOrder_) ++inOrder;
        enabled_[kept++] = enabled_[i];
    }
    enabled_.resize(kept);
    // The ones enabled since: sorted among themselves, then merged into the rest.
    auto byOrder = [](const MeshRenderer* a, const MeshRenderer* b) { return a->order_ < b->order_; };
    const auto mid = enabled_.begin() + std::ptrdiff_t(inOrder);
    std::sort(mid, enabled_.end(), byOrder);
    std::inplace_merge(enabled_.begin(), mid, enabled_.end(), byOrder);
    for (size_t i = 0; i < enabled_.size(); ++i) enabled_[i]->enabledAt_ = std::ptrdiff_t(i);
    enabledInOrder_ = enabled_.size();
    enabledHoles_ = false;
}

void RenderSystem::watch(MeshRenderer& r) {
    if (r.watched_) return;
    r.watched_ = true;
    watched_.emplace_back(&r);
}

bool RenderSystem::inView(const MeshRenderer& r, const Mat4& model) const {
    Vec3 lo, hi;
    r.mesh.bounds(lo, hi);
    for (const Frustum& f : frusta_) if (f.intersectsBox(model, lo, hi)) return true;
    return false;
}

void RenderSystem::catchUp(MeshRenderer& r) {
    watch(r);
    // Nobody asked before, so the last pass left it out: answer with that pass's cameras.
    r.visible_ = r.isActiveAndEnabled() && inView(r, r.transform().localToWorld());
}

void RenderSystem::componentAdded(Component& c) {
    if (!c.type().hasVisibilityHandler) return;
    for (MeshRenderer* r : c.gameObject().getComponents<MeshRenderer>()) watch(*r);
}
void RenderSystem::add(Camera& c) { cameras_.emplace_back(&c); }
void RenderSystem::add(Light& l) { lights_.emplace_back(&l); }

// The keys are raw pointers and the poses may have changed, so entries must not outlive the pass.
void RenderSystem::beginPass() { matrices_.clear(); }

Mat4 RenderSystem::worldMatrix(const Transform& t) {
    // Only transforms with children are remembered: the leaves (most renderers) are asked once.
    if (t.childCount() == 0) return t.parent() ? parentMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
    return parentMatrix(t);
}

// Climbs until it meets a remembered ancestor or the root, then multiplies on the way back down,
// storing each step. Four leaves under one parent thus cost one computation of the parent's
// matrix.
const Mat4& RenderSystem::parentMatrix(const Transform& t) {
    if (auto it = matrices_.find(&t); it != matrices_.end()) return it->second;
    const Mat4 m = t.parent() ? parentMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
    return matrices_.emplace(&t, m).first->second;   // node-based: references survive rehashing
}

const std::vector<Camera*>& RenderSystem::activeCameras(World&) {
    prune(cameras_);
    sortedCameras_.clear();
    for (auto& c : cameras_) if (c->isActiveAndEnabled()) sortedCameras_.push_back(c.get());
    std::stable_sort(sortedCameras_.begin(), sortedCameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return sortedCameras_;
}

void RenderSystem::afterLateUpdate(World& world) {
    beginPass();
    if (pruneDue_) {
        prune(renderers_);
        prune(watched_);
        pruneDue_ = false;
    }
    // Out of the scene: no callback, and each starts again from "not seen".
    for (auto& ref : left_)
        if (MeshRenderer* r = ref.get(); r && !r->isActiveAndEnabled()) {
            // A renderer disabled and enabled again since the last pass is active here and keeps
            // its flag, so its handlers hear nothing if it is still in view.
            r->visible_ = false;
            r->testedFrame_ = -1;
        }
    left_.clear();
    const auto& cams = activeCameras(world);
    const Vec2 size = Camera::screenSize(&world);
    frusta_.clear();
    for (Camera* c : cams) frusta_.push_back(Frustum::fromMatrix(c->projectionMatrix(size.x / size.y) * c->viewMatrix()));

    const long long frame = world.time().frameCount;
    // Without drawing, a renderer nobody listens to needs no answer: its draw-side flag is
    // never read and no handler would hear of a change.
    const bool drawing = world.platform() && !world.platform()->headless();
    if (drawing || listing_) tidyEnabled();
    std::vector<std::pair<Ref<MeshRenderer>, bool>> changed;
    // A change is only noted here, through a Ref, as handlers may destroy the renderer before its
    // turn. An inactive renderer is reset silently.
    auto test = [&](MeshRenderer* r) {
        if (!r->isActiveAndEnabled()) {
            r->visible_ = false;
            r->testedFrame_ = -1;
            return;
        }
        // The few listened-to renderers have parents of their own: nothing to share there.
        if (drawing) r->model_ = worldMatrix(r->transform());
        const bool seen = inView(*r, drawing ? r->model_ : r->transform().localToWorld());
        r->testedFrame_ = frame;
        if (seen != r->visible_) {
            r->visible_ = seen;
            changed.emplace_back(r, seen);
        }
    };
    if (drawing) {
        for (MeshRenderer* r : enabled_) test(r);
        // Stamped before the handlers run, so that any pose they change makes the counts differ
        // and draw computes its matrices afresh.
        passFrame_ = frame;
        passPoses_ = Transform::poseChanges();
    } else {
        for (auto& ref : watched_) {
            MeshRenderer* r = ref.get();
            if (!r) { pruneDue_ = true; continue; }   // a renderer removed on its own
            test(r);
        }
    }
    // Handlers may hide objects or return cars to a pool: call them after the walk.
    for (auto& [ref, seen] : changed) {
        MeshRenderer* r = ref.get();
        if (!r || !r->gameObject().activeInHierarchy()) continue;
        std::vector<Ref<Component>> targets;
        // A copy of the list as Refs, because a handler may add or remove components while they
        // are being called.
        for (auto& c : r->gameObject().components()) targets.emplace_back(c.get());
        for (auto& t : targets) {
            Component* c = t.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (seen) c->onBecameVisible();
            else c->onBecameInvisible();
        }
    }
}

void RenderSystem::draw(World& world, FrameData& frame) {
    beginPass();
    // The light loop below uses each pointer without a null check, so dead entries have to go now.
    prune(lights_);
    const auto& cams = activeCameras(world);
    for (Camera* c : cams) {
        CameraData d;
        d.position = c->transform().position();
        d.rotation = c->transform().rotation();
        d.fieldOfView = c->fieldOfView;
        d.nearPlane = c->nearClipPlane;
        d.farPlane = c->farClipPlane;
        d.clearColor = c->backgroundColor;
        d.clearWithSky = c->clearWithSky;
        for (GreyscaleEffect* g : c->gameObject().getComponents<GreyscaleEffect>())
            if (g->isActiveAndEnabled()) d.greyscale = true;
        frame.cameras.push_back(d);
    }
    if (cams.empty()) return;   // nothing can be seen

    const long long now = world.time().frameCount;
    // The visibility pass's matrices hold while no pose has changed since (a handler that
    // parks a car moves it).
    const bool posesKept = passFrame_ == now && passPoses_ == Transform::poseChanges();
    tidyEnabled();
    frame.items.reserve(frame.items.size() + enabled_.size());
    for (MeshRenderer* r : enabled_) {
        if (!r->drawn || !r->isActiveAndEnabled()) continue;
        // Culled by this frame's visibility pass; one the pass left out is tested here.
        if (r->testedFrame_ == now && !r->visible_) continue;
        const Mat4 model = posesKept && r->testedFrame_ == now ? r->model_ : worldMatrix(r->transform());
        // Reached by a renderer the pass did not test, such as one a handler has just enabled.
        // With no frusta to test against it is drawn.
        if (r->testedFrame_ != now && !frusta_.empty() && !inView(*r, model)) continue;
        DrawItem item;
        item.mesh = &r->mesh;
        item.model = model;
        item.material = r->currentMaterial();
        frame.items.push_back(std::move(item));
    }

    // The sun first, then the point and spot lights nearest the main camera.
    Camera* mainCam = Camera::main(world);
    const Vec3 eye = mainCam ? mainCam->transform().position() : Vec3(0);
    bool haveSun = false;
    std::vector<std::pair<float, LightData>> local;
    for (auto& ref : lights_) {
        Light* l = ref.get();
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == LightKind::Directional && haveSun) continue;
        const Mat4 m = worldMatrix(l->transform());
        LightData d;
        d.kind = l->type;
        d.position = Vec3(m[3]);
        // The w of 0 drops the translation and leaves the local +Z axis. A transform scaled to
        // zero gives length 0, where normalising would divide by zero, so the light points down
        // instead.
        const Vec3 fwd = Vec3(m * Vec4(0, 0, 1, 0));
        d.direction = glm::length(fwd) > 0 ? glm::normalize(fwd) : Vec3(0, -1, 0);
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        d.spotAngle = l->spotAngle;
        if (l->type == LightKind::Directional) {
            haveSun = true;
            frame.lights.insert(frame.lights.begin(), d);
        } else {
            const Vec3 off = d.position - eye;
            local.emplace_back(glm::dot(off, off), d);
        }
    }
    // Of 12 local lights the nearest 8 are put in order at the front and the other 4 dropped; with
    // 3, keep is 3 and all are kept.
    const size_t keep = std::min(local.size(), kMaxLocalLights);
    std::partial_sort(local.begin(), local.begin() + std::ptrdiff_t(keep), local.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keep; ++i) frame.lights.push_back(local[i].second);
}

} // namespace engine
