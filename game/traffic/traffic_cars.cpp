/*
 * Keeps a fixed pool of traffic cars and hands them out at random. awake() builds one instance per
 * usable prefab name and parks it disabled; start() copies the game mode that GetCar() later uses
 * to choose between lights and shadow. There is no call for giving a car back: GetCar() looks
 * afresh for disabled cars, so disabling one is enough to free it. Occupied() looks at the enabled
 * ones.
 */
#include "game/traffic/traffic_cars.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/race/game_controller2.h"
#include "game/traffic/traffic_car.h"

namespace game {

void TrafficCars::awake() {
    trafficCars.clear();
    cars_.clear();
    for (size_t i = 0; i < trafficCarPrefabName.size(); ++i) {
        const std::string& name = trafficCarPrefabName[i];
        engine::GameObject* car = world().instantiate("Traffic/" + name, engine::Vec3(0), engine::Quat(1, 0, 0, 0), &transform());
        TrafficCar* traffic = car ? car->getComponent<TrafficCar>() : nullptr;
        if (!traffic) {
            // A bad entry costs one pool slot, never the race.
            engine::log::error("TRAFFIC", gameObject().name() + ": trafficCarPrefabName[" + std::to_string(i) + "] \"" + name +
                                              "\" " + (car ? "has no TrafficCar" : "does not load") + "; left out of the pool");
            if (car) world().destroy(car);
            continue;
        }
        // Both lists grow together and only for usable entries, so an index here may differ from
        // the one in trafficCarPrefabName.
        trafficCars.emplace_back(car);
        cars_.emplace_back(traffic);
        traffic->DisableCar();
        car->transform().setPosition(initPos);
    }
    unusedCars.reserve(trafficCars.size());
    free_.reserve(trafficCars.size());
}

void TrafficCars::start() {
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* ctrl = main->getComponent<GameController2>()) gameMode = ctrl->curGameMode;
}

engine::GameObject* TrafficCars::GetCar() {
    unusedCars.clear();
    free_.clear();
    for (size_t i = 0; i < cars_.size(); ++i) {
        if (cars_[i] && !cars_[i]->enabled()) {
            unusedCars.push_back(trafficCars[i]);
            free_.push_back(cars_[i]);
        }
    }
    if (unusedCars.empty()) return nullptr;
    // k indexes both scratch lists: with three free cars it must be 0, 1 or 2.
    const int k = engine::Random::range(0, int(unusedCars.size()));
    TrafficCar& car = *free_[size_t(k)];
    car.EnableCar();
    const bool night = gameMode == Constants::NIGHT_MODE;
    if (car.lights) car.lights->setActive(night);
    if (car.shadow) car.shadow->setActive(!night);
    return unusedCars[size_t(k)].get();
}

bool TrafficCars::Occupied(const engine::Vec3& point, float clearance) const {
    for (const auto& car : cars_) {
        if (!car || !car->enabled()) continue;
        const engine::Vec3 at = car->transform().position();
        // Both limits are strict and count either way along the road: with a clearance of 14, a
        // car 10 behind the point blocks it, one exactly 14 away does not.
        if (std::fabs(at.x - point.x) < 1.0f && std::fabs(at.z - point.z) < clearance) return true;
    }
    return false;
}

void TrafficCars::describe(engine::TypeBuilder<TrafficCars>& t) {
    t.field("trafficCarPrefabName", &TrafficCars::trafficCarPrefabName).field("initPos", &TrafficCars::initPos);
}

ENGINE_COMPONENT(TrafficCars)

} // namespace game
