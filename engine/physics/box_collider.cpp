#include "engine/physics/box_collider.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace engine {

OrientedBox BoxCollider::worldBox() const {
    // One walk up the hierarchy gives the centre (through every parent's scale, rotation and
    // offset), the world rotation and the lossy scale, without building matrices.
    Vec3 p = center;
    Quat q(1, 0, 0, 0);
    Vec3 s(1);
    for (const Transform* t = &transform(); t; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        q = t->localRotation() * q;
        s *= t->localScale();
    }
    OrientedBox box;
    box.center = p;
    const glm::mat3 m = glm::mat3_cast(q);
    for (int i = 0; i < 3; ++i) box.axis[i] = m[i];
    box.half = glm::abs(s * size) * 0.5f;
    return box;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

ENGINE_COMPONENT(BoxCollider)

} // namespace engine
