/*
 * Gathers the child objects that carry a TrafficCar, disables and parks them, and later picks a
 * random disabled one with the wanted heading.
 */
#include "game/traffic/traffic_spawner.h"

#include "engine/core/random.h"
#include "engine/scene/registry.h"
#include "game/traffic/traffic_car.h"

namespace game {

void TrafficSpawner::start() {
    trafficCar.clear();
    for (engine::Transform* child : transform().children()) {
        auto* car = child->gameObject().getComponent<TrafficCar>();
        if (!car) continue;
        trafficCar.emplace_back(child);
        car->DisableCar();
        child->setPosition(initPos);
    }
}

TrafficCar* TrafficSpawner::GetTrafficCar(RoadLine roadLine) {
    std::vector<TrafficCar*> free;
    for (auto& t : trafficCar) {
        if (!t) continue;
        auto* car = t->gameObject().getComponent<TrafficCar>();
        if (car && !car->enabled() && car->roadLine == roadLine) free.push_back(car);
    }
    if (free.empty()) return nullptr;
    // The car is returned still disabled, so until the caller enables it another call may pick the
    // same one.
    return free[size_t(engine::Random::range(0, int(free.size())))];
}

void TrafficSpawner::describe(engine::TypeBuilder<TrafficSpawner>& t) {
    t.field("initPos", &TrafficSpawner::initPos);
}

ENGINE_COMPONENT(TrafficSpawner)

} // namespace game
