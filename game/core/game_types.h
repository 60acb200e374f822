#pragma once
// Shared types of the race and the menus.
#include "engine/scene/reflect.h"

namespace game {

enum class GameModeEnum { Tutorial = 0, FreeRide = 1, Rain = 2, Night = 3, Arcade = 4, Tank = 5, Retro = 6 };

// The halves of the road; as a traffic car's heading Right drives the player's way (+z).
enum class RoadLine { Left = 0, Right = 1 };

struct Constants {
    static constexpr int TUTORIAL_MODE = 0;
    static constexpr int FREE_RIDE_MODE = 1;
    static constexpr int RAIN_MODE = 2;
    static constexpr int NIGHT_MODE = 3;
    static constexpr int ARCADE_MODE = 4;
    static constexpr int TANK_MODE = 5;
    static constexpr int RETRO_MODE = 6;
    static constexpr int MODE_COUNT = 7;

    static constexpr int CITY_LEVEL = 0;
    static constexpr int SPORT_LEVEL = 1;

    static constexpr int VEHICLE_RETRO_CHIEF = 20;
    static constexpr int VEHICLE_TANK = 21;
    static constexpr int VEHICLE_RETRO_LIMOUSINE = 31;
    static constexpr int VEHICLE_RETRO_SEDAN = 32;
};

// Lane positions of pickups (fuel barrels, supply crates).
inline constexpr float kPickupLanes[3] = {-1.8f, 0.0f, 2.05f};

} // namespace game
