#pragma once
// The base of every collider: an enable flag (the component's own), a trigger flag, the world
// box it occupies, and the rigid body it belongs to.
//
// A collider takes part in physics while it is enabled on an active object; the physics step
// then reports its contacts and trigger overlaps (see physics_system.h for the pair rules).
#include "engine/physics/geometry.h"
#include "engine/scene/component.h"

#include <cstdint>

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports onTriggerEnter/Stay/Exit and never produces contacts.
    bool isTrigger = false;

    // The box in world space, from the object's current pose.
    virtual OrientedBox worldBox() const = 0;
    // The world-aligned box that holds it.
    Bounds bounds() const { return worldBox().bounds(); }
    // The enabled Rigidbody on this object or its nearest ancestor; null when there is none.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Collider>& t);

private:
    friend class PhysicsSystem;
    // Set while the physics system of the object's world lists this collider.
    PhysicsSystem* system_ = nullptr;
    int slot_ = -1;
    // Orders the pairs of a step, so callbacks come in the same order in every run.
    std::uint64_t serial_ = 0;
};

} // namespace engine
