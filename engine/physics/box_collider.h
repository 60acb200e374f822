#pragma once
// A box collider: a box of `size` around `center`, both in the object's local space, so it turns
// with the object's world rotation and scales with its lossy scale.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center{0};
    Vec3 size{1};

    OrientedBox worldBox() const override;

    static void describe(TypeBuilder<BoxCollider>& t);
};

} // namespace engine
