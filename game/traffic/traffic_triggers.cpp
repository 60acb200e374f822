#include "game/traffic/traffic_triggers.h"

#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/traffic/traffic_car.h"

namespace game {

void TrafficDestroyer::awake() { myTransform.reset(&transform()); }

void TrafficDestroyer::start() {
    if (engine::GameObject* player = world().findWithTag("Player")) target.reset(&player->transform());
}

void TrafficDestroyer::lateUpdate() {
    if (!target) return;
    tmpPosition = transform().position();
    tmpPosition.z = target->position().z + offsetZ;
    transform().setPosition(tmpPosition);
    transform().setRotation(target->rotation());
}

void TrafficDestroyer::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& car = other.gameObject();
    if (car.compareTag("TrafficCar")) car.sendMessage("DisableCar");
}

void TrafficDestroyer::describe(engine::TypeBuilder<TrafficDestroyer>& t) {
    t.field("target", &TrafficDestroyer::target).field("offsetZ", &TrafficDestroyer::offsetZ);
}

void DisableCar::onBecameInvisible() {
    if (auto* car = gameObject().getComponentInParent<TrafficCar>(); car && car->HoldWhilePassed()) return;
    gameObject().sendMessageUpwards("DisableCar", {}, engine::SendOptions::DontRequireReceiver);
}

void DisableCar::onBecameVisible() {
    if (auto* car = gameObject().getComponentInParent<TrafficCar>()) car->SeenAgain();
}

void SafetyDistance::onTriggerEnter(engine::Collider& other) { follow(other, false); }

void SafetyDistance::onTriggerStay(engine::Collider& other) { follow(other, true); }

void SafetyDistance::follow(engine::Collider& other, bool onlyWhenSlower) {
    engine::GameObject& ahead = other.gameObject();
    if (!ahead.compareTag("TrafficCar")) return;
    // The nose trigger may brush its own car's body: that is not a car ahead.
    if (transform().isChildOf(&ahead.transform())) return;
    auto* car = ahead.getComponent<TrafficCar>();
    if (!car) return;
    // A car stopped where it was hit no longer moves, whatever speed it last had.
    const float behind = (car->enabled() ? car->speed : 0.0f) - kSpeedMargin;
    if (onlyWhenSlower) {
        // Only a car ahead that has become slower than the follower changes anything (and
        // flashes the brake lights once, not every frame).
        const TrafficCar* self = gameObject().getComponentInParent<TrafficCar>();
        if (!self || self->speed <= behind + 1e-3f) return;
    }
    gameObject().sendMessageUpwards("SetSpeed", behind);
}

ENGINE_COMPONENT(TrafficDestroyer)
ENGINE_COMPONENT(DisableCar)
ENGINE_COMPONENT(SafetyDistance)

} // namespace game
