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

void SafetyDistance::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& ahead = other.gameObject();
    if (!ahead.compareTag("TrafficCar")) return;
    // The nose trigger may brush its own car's body: that is not a car ahead.
    if (transform().isChildOf(&ahead.transform())) return;
    auto* car = ahead.getComponent<TrafficCar>();
    if (!car) return;
    gameObject().sendMessageUpwards("SetSpeed", car->speed - kSpeedMargin);
}

ENGINE_COMPONENT(TrafficDestroyer)
ENGINE_COMPONENT(DisableCar)
ENGINE_COMPONENT(SafetyDistance)

} // namespace game
