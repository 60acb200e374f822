/*
 * Keeps a Rigidbody in its world's PhysicsSystem while it is enabled, and takes it out on disable
 * and again, if still needed, on destruction, because the system holds bodies by raw pointer.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (system_) system_->remove(*this);
}

void Rigidbody::onEnable() {
    // An object outside a world, or a world that has no PhysicsSystem, leaves the body
    // unregistered.
    World* w = gameObject().world();
    if (PhysicsSystem* s = w ? w->system<PhysicsSystem>() : nullptr) s->add(*this);
}

void Rigidbody::onDisable() {
    if (system_) system_->remove(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("isKinematic", &Rigidbody::isKinematic)
     .field("useGravity", &Rigidbody::useGravity)
     .field("velocity", &Rigidbody::velocity)
     .field("mass", &Rigidbody::mass);
}

ENGINE_COMPONENT(Rigidbody)

} // namespace engine
