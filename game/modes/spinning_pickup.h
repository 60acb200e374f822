#pragma once
// What the mode pickups (fuel barrel, supply crate) share: they spin about a world axis, and a
// drive-through by the player counts once, then not again for five seconds of game time, so one
// pass through the trigger volume is one pickup.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class SpinningPickup : public engine::Component {
public:
    float speed = 90;                    // spin, degrees per second
    engine::Vec3 direction{1, 0, 0};     // world axis of the spin
    engine::Ref<engine::Transform> myTrans;
    bool triggered = false;              // a pickup less than 5 s ago

    void start() override;
    void update() override;
    // Plays the object's sound and hands the pickup to the mode.
    void onTriggerEnter(engine::Collider& other) override;
    engine::Task Untriggered();

    static void describe(engine::TypeBuilder<SpinningPickup>& t);

protected:
    virtual void PickedUp() = 0;
};

} // namespace game
