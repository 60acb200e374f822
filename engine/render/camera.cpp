/*
 * Builds view and projection matrices from the object's pose and the lens fields, then uses their
 * product both ways: forwards to place a world point on the window, inverted to turn a pixel into
 * a ray. Both ways take their size from screenSize, so they undo each other. On waking, a camera
 * joins the render system's list, which main falls back on.
 */
#include "engine/render/camera.h"

#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Vec2 Camera::screenSize(const World* world) {
    const Platform* p = world ? world->platform() : nullptr;
    // A zero width or height also gets the fallback, so callers can divide by either side.
    if (p && p->width() > 0 && p->height() > 0) return Vec2(float(p->width()), float(p->height()));
    return Vec2(1280, 720);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    return glm::lookAtLH(pos, pos + math::forward(rot), math::up(rot));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The same guards as the renderer, so what the game projects is what it sees.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range from collapsing to a division by zero: near 0.3 with far 0.1 gives far
    // 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad;
    return glm::perspectiveLH_NO(fov, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    const Vec2 size = screenSize(gameObject().world());
    const Vec4 clip = projectionMatrix(size.x / size.y) * viewMatrix() * Vec4(p, 1);
    const float depth = glm::dot(p - transform().position(), transform().forward());
    // Here w is the depth along the view axis; in the camera's own plane the divide would blow up,
    // so the window's centre stands in.
    if (std::abs(clip.w) < 1e-6f) return Vec3(size * 0.5f, depth);
    const Vec2 ndc = Vec2(clip) / clip.w;
    // At 1280×720, ndc (0.5, 0.5) lands on pixel (960, 180); y flips because ndc points up.
    return Vec3((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, depth);
}

Camera::Ray Camera::screenPointToRay(const Vec2& px) const {
    const Vec2 size = screenSize(gameObject().world());
    const Mat4 inv = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    const float x = px.x / size.x * 2 - 1;
    const float y = 1 - px.y / size.y * 2;
    // Depths −1 and 1 are the near and far planes; each unprojected point needs its own divide by
    // w.
    Vec4 a = inv * Vec4(x, y, -1, 1);
    Vec4 b = inv * Vec4(x, y, 1, 1);
    Ray r;
    r.origin = Vec3(a) / a.w;
    const Vec3 d = Vec3(b) / b.w - r.origin;
    const float len = glm::length(d);
    r.direction = len > 0 ? d / len : transform().forward();
    return r;
}

Camera* Camera::main(World& world) {
    if (GameObject* tagged = world.findWithTag("MainCamera")) {
        // A tagged object without an enabled camera falls through to the list below.
        for (Camera* c : tagged->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    }
    RenderSystem* rs = RenderSystem::of(world);
    if (!rs) return nullptr;
    const auto& cams = rs->activeCameras(world);
    return cams.empty() ? nullptr : cams.front();
}

void Camera::awake() {
    if (RenderSystem* s = RenderSystem::of(world())) s->add(*this);
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
     .field("nearClipPlane", &Camera::nearClipPlane)
     .field("farClipPlane", &Camera::farClipPlane)
     .field("depth", &Camera::depth)
     .field("clearWithSky", &Camera::clearWithSky)
     .field("backgroundColor", &Camera::backgroundColor);
}

} // namespace engine
