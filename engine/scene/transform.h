#pragma once
// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
#include "engine/core/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; ++poseChanges_; }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); ++poseChanges_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; ++poseChanges_; }
    Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { localRotation_ = math::euler(e); ++poseChanges_; }
    // Goes up by one at every change of any transform's pose or parent on this thread: while
    // it stands still, every world matrix worked out since is still right.
    static std::uint64_t poseChanges() { return poseChanges_; }

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
    Vec3 lossyScale() const;
    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return math::forward(rotation()); }
    Vec3 up() const { return math::up(rotation()); }
    Vec3 right() const { return math::right(rotation()); }

    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler angles (degrees), about the local axes (Self) or the world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    // Turns so that forward points at the target, with up as close to worldUp as possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    // Re-parents; keeps the world pose when worldPositionStays, else keeps the local pose.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a relative path of names ("Body/Wheels/FL"); "" is this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* other) const;
    int siblingIndex() const;

private:
    friend class GameObject;
    friend class World;
    friend struct SceneAccess;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    static inline thread_local std::uint64_t poseChanges_ = 0;
};

} // namespace engine
