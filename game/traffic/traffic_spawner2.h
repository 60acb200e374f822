#pragma once
// Places traffic cars from the pool ahead of the player.
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace game {

class TrafficSpawner2 : public engine::Component {
public:
    // Places one traffic car on that half of the road ahead of the player (when the pool has one).
    void Spawn(RoadLine line);

    static void describe(engine::TypeBuilder<TrafficSpawner2>& t);
};

} // namespace game
