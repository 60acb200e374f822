#pragma once
// A rigid body: makes its object and the colliders below it one moving body.
//
// A non-kinematic body is moved by the physics step (position += velocity·dt, and gravity
// when useGravity) and lets its colliders produce contacts; a kinematic one is moved only by
// the game, and takes part in trigger overlaps but not in contacts between two kinematic or
// static colliders. There is no collision response: nothing is pushed apart.
// A disabled Rigidbody is as if absent.
#include "engine/scene/component.h"

namespace engine {

class PhysicsSystem;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    bool isKinematic = false;
    bool useGravity = false;
    Vec3 velocity{0};
    float mass = 1;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
};

} // namespace engine
