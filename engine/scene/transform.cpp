/*
 * Turns the local pose of a transform into a world pose and back, and keeps the tree those poses
 * depend on. Nothing in world space is stored: each read walks up the parent links and each world
 * write is converted to a local value through the same chain. Changes to a pose or parent raise
 * poseChanges_, by which a holder of a world matrix can tell that it may be stale. Parent and
 * child links must agree, so re-parenting edits both sides.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// A point is scaled first, then rotated, then moved; position() and setPosition() rely on this
// same order.
Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

Mat4 Transform::localToWorld() const {
    Mat4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    // Through each parent's scale, rotation and offset in turn: the same point as the matrices
    // give, without building them (traffic asks for positions many times a frame).
    Vec3 p = localPosition_;
    // A child at local x 1 under an unrotated parent at x 10 with scale 2 comes out at 10 + 2 * 1
    // = 12.
    for (const Transform* t = parent_; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

void Transform::setPosition(const Vec3& p) {
    ++poseChanges_;
    if (!parent_) { localPosition_ = p; return; }
    // Each ancestor's step undone, from the root down. A zero scale cannot be undone; that
    // axis is left as the world gives it rather than turned into infinities.
    auto undo = [](const auto& self, const Transform* t, Vec3 q) -> Vec3 {
        // The recursion reaches the root first, since the outermost step was applied last. With
        // the parent at x 10 and scale 2, a world x of 12 gives (12 - 10) / 2 = 1.
        if (t->parent_) q = self(self, t->parent_, q);
        q = glm::inverse(t->localRotation_) * (q - t->localPosition_);
        for (int i = 0; i < 3; ++i) if (t->localScale_[i] != 0) q[i] /= t->localScale_[i];
        return q;
    };
    localPosition_ = undo(undo, parent_, p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quat& q) {
    ++poseChanges_;
    if (!parent_) { localRotation_ = glm::normalize(q); return; }
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over many turns.
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::translate(const Vec3& d, Space space) {
    // In Self space the step follows the turned axes but is not scaled: its length is in world
    // units.
    if (space == Space::World) setPosition(position() + d);
    else setPosition(position() + rotation() * d);
}

void Transform::rotate(const Vec3& e, Space space) {
    Quat q = math::euler(e);
    ++poseChanges_;
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) localRotation_ = glm::normalize(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = math::angleAxis(degrees, axis);
    ++poseChanges_;
    if (space == Space::Self) localRotation_ = glm::normalize(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 f = target - position();
    if (glm::length(f) < 1e-6f) return;
    f = glm::normalize(f);
    Vec3 r = glm::cross(worldUp, f);  // in our left-handed frame: up × forward = right
    // With the default worldUp and a target straight above, the cross product vanishes and gives
    // no right axis. Taking +x still yields a full frame, with up at (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: images of +x, +y, +z
    setRotation(glm::quat_cast(m));
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, so setParent also refuses to hang one under itself.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) if (t == other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(this)) return;  // would make a cycle
    ++poseChanges_;
    Vec3 wp{};
    Quat wr{};
    Vec3 ws{};
    // The world pose has to be read while the old parent is still linked.
    if (worldPositionStays) { wp = position(); wr = rotation(); ws = lossyScale(); }
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. An axis where the
        // parent's scale is 0 takes the world value, to avoid dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    owner_.hierarchyChanged();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so a leading or doubled slash changes nothing; ".." above the
        // root gives null. Among children of the same name the first one wins.
        if (part.empty() || part == ".") continue;
        if (part == "..") { t = t->parent_; if (!t) return nullptr; continue; }
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->owner_.name() == part) { next = c; break; }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

} // namespace engine
