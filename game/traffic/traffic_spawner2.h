#pragma once
// Rides a fixed distance ahead of the player and puts cars from the pool on its four spawn
// transforms (0 and 1 on the left half, 2 and 3 on the right), headed by the run's direction.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/game_types.h"

#include <vector>

namespace game {

class TrafficCars;

class TrafficSpawner2 : public engine::Component {
public:
    // Room along the road a new car needs at its spawn point: the longest vehicle and a gap.
    static constexpr float kSpawnClearance = 14.0f;
    float offsetZ = 120;
    engine::Ref<TrafficCars> trafficCars;
    std::vector<engine::Ref<engine::Transform>> spawnPoint;  // four transforms
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> target;                   // the player
    int gameLane = 0;                                        // the run's direction 0–3
    engine::Vec3 tmpPosition{0};
    bool a = false, b = false;                               // alternation of each half
    int c = 0, d = 0;                                        // call counters of each half

    void awake() override;
    void start() override;
    void lateUpdate() override;

    // Places one car from the pool on that half of the road (nothing when the pool is empty).
    void Spawn(RoadLine _roadLine);

    static void describe(engine::TypeBuilder<TrafficSpawner2>& t);

private:
    bool spawnPointsValid() const;
    bool reportedBadPoints_ = false;
};

} // namespace game
