#pragma once
// The earlier pool: its cars are its own children, parked until asked for by heading. Kept for
// scenes built before TrafficCars; nothing in the race calls it.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/game_types.h"

#include <vector>

namespace game {

class TrafficCar;

class TrafficSpawner : public engine::Component {
public:
    engine::Vec3 initPos{0, 0, -100};
    std::vector<engine::Ref<engine::Transform>> trafficCar;  // the child cars

    void start() override;

    // A random free child car whose heading is roadLine; null when there is none.
    TrafficCar* GetTrafficCar(RoadLine roadLine);

    static void describe(engine::TypeBuilder<TrafficSpawner>& t);
};

} // namespace game
