#pragma once
// The three ways a car leaves or slows on its own: the destroyer behind the player, the
// off-screen remover on a car's visible parts, and the safety trigger on a car's nose.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

// A trigger that rides with the player and sends every traffic car it meets to the pool.
class TrafficDestroyer : public engine::Component {
public:
    engine::Ref<engine::Transform> target;  // the player
    float offsetZ = -20;
    engine::Ref<engine::Transform> myTransform;
    engine::Vec3 tmpPosition{0};

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<TrafficDestroyer>& t);
};

// On a traffic car's sight volume (a box round all of it): once no camera sees any of the car,
// it goes back to the pool, or, with the player still beside it, as soon as the player is past.
class DisableCar : public engine::Component {
public:
    void onBecameInvisible() override;
    void onBecameVisible() override;

    static void describe(engine::TypeBuilder<DisableCar>&) {}
};

// On the trigger at a car's nose: slows the car to just below the one it closes up on.
class SafetyDistance : public engine::Component {
public:
    static constexpr float kSpeedMargin = 0.5f;

    void onTriggerEnter(engine::Collider& other) override;
    // The car ahead may slow down again while it is already in front (for a car ahead of it):
    // follow it down, or run into it.
    void onTriggerStay(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<SafetyDistance>&) {}

private:
    void follow(engine::Collider& other, bool onlyWhenSlower);
};

} // namespace game
