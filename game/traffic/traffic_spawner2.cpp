#include "game/traffic/traffic_spawner2.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/race/game_controller2.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"

namespace game {

namespace {
// Heading of a car on spawn transform `index` for the run's direction; false: no heading.
bool headingFor(int direction, int index, RoadLine& out) {
    const bool leftHalf = index < 2;
    switch (direction) {
        case 0: out = RoadLine::Right; return true;
        case 1: out = leftHalf ? RoadLine::Left : RoadLine::Right; return true;
        case 2: out = RoadLine::Left; return true;
        case 3: out = leftHalf ? RoadLine::Right : RoadLine::Left; return true;
        default: return false;
    }
}
} // namespace

void TrafficSpawner2::awake() { myTransform.reset(&transform()); }

void TrafficSpawner2::start() {
    if (engine::GameObject* player = world().findWithTag("Player")) target.reset(&player->transform());
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* ctrl = main->getComponent<GameController2>()) gameLane = ctrl->curGameDirection;
}

void TrafficSpawner2::lateUpdate() {
    if (!target) return;
    tmpPosition = transform().position();
    tmpPosition.z = target->position().z + offsetZ;
    transform().setPosition(tmpPosition);
}

bool TrafficSpawner2::spawnPointsValid() const {
    if (spawnPoint.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) if (!spawnPoint[i]) return false;
    return true;
}

void TrafficSpawner2::Spawn(RoadLine _roadLine) {
    if (!trafficCars) return;
    if (!spawnPointsValid()) {
        // Checked before a car is taken, so bad scene data never strands a car on the road.
        if (!reportedBadPoints_) engine::log::error("TRAFFIC", gameObject().name() + ": spawnPoint needs four transforms; no traffic");
        reportedBadPoints_ = true;
        return;
    }
    // The alternation moves on only when a car is placed.
    bool na = a, nb = b;
    int nc = c, nd = d, index = 0;
    if (_roadLine == RoadLine::Left) {
        if (++nc >= 4) nc = 0;
        else na = !na;
        index = na ? 0 : 1;
    } else {
        if (++nd >= 5) nd = 0;
        else nb = !nb;
        index = nb ? 2 : 3;
    }
    // A car put down on top of one still at the spawn point would touch it and one of the two
    // would vanish: take the half's other lane, or leave this spawn out when both are taken.
    if (trafficCars->Occupied(spawnPoint[size_t(index)]->position(), kSpawnClearance)) {
        const int other = index ^ 1;
        if (trafficCars->Occupied(spawnPoint[size_t(other)]->position(), kSpawnClearance)) return;
        index = other;
    }
    engine::GameObject* car = trafficCars->GetCar();
    if (!car) return;
    a = na, b = nb, c = nc, d = nd;
    car->transform().setPosition(spawnPoint[size_t(index)]->position());
    RoadLine heading;
    if (headingFor(gameLane, index, heading))
        if (auto* traffic = car->getComponent<TrafficCar>()) traffic->SetRoadLine(heading);
}

void TrafficSpawner2::describe(engine::TypeBuilder<TrafficSpawner2>& t) {
    t.field("offsetZ", &TrafficSpawner2::offsetZ)
        .field("trafficCars", &TrafficSpawner2::trafficCars)
        .field("spawnPoint", &TrafficSpawner2::spawnPoint);
}

ENGINE_COMPONENT(TrafficSpawner2)

} // namespace game
