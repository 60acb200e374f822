#pragma once
// The traffic pool: one instance per listed template, created with the scene and reused for
// the whole run. A free instance is one whose TrafficCar is disabled.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class TrafficCar;

class TrafficCars : public engine::Component {
public:
    std::vector<std::string> trafficCarPrefabName;  // under "Traffic/"; a name twice = two instances
    engine::Vec3 initPos{0, 0, -100};               // where instances are parked at creation
    std::vector<engine::Ref<engine::GameObject>> trafficCars;
    std::vector<engine::Ref<engine::GameObject>> unusedCars;  // scratch list of GetCar
    int gameMode = 0;

    void awake() override;
    void start() override;

    // A random free instance, already on the road and lit for the mode; null when none is free.
    engine::GameObject* GetCar();
    // Whether a car on the road stands within `clearance` along the road of a lane point.
    bool Occupied(const engine::Vec3& point, float clearance) const;

    static void describe(engine::TypeBuilder<TrafficCars>& t);

private:
    std::vector<engine::Ref<TrafficCar>> cars_;  // parallel to trafficCars
    std::vector<engine::Ref<TrafficCar>> free_;  // parallel to unusedCars
};

} // namespace game
