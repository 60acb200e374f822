/*
 * Enters a collider into its world's physics system on enable and takes it out on disable, with
 * system_ recording which system holds it. Removal clears system_, so the destructor does nothing
 * after a normal disable.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Collider::~Collider() {
    // Normally gone already through onDisable; this covers an object torn down some other way.
    if (system_) system_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // A disabled body does not end the search; the walk continues to the parents.
        for (Rigidbody* b : t->gameObject().getComponents<Rigidbody>())
            if (b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

void Collider::onEnable() {
    World* w = gameObject().world();
    if (PhysicsSystem* s = w ? w->system<PhysicsSystem>() : nullptr) s->add(*this);
}

void Collider::onDisable() {
    if (system_) system_->remove(*this);
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
}

} // namespace engine
