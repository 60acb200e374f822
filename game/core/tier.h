#pragma once
// The car class of the garage; the numbers are stored with the roster and must not change.

namespace game {

enum class Tier {
    Starter = 0,
    Classic = 1,
    Modern = 2,
    Offroad = 3,
    Sport = 4,
    Retro = 5,
    Tank = 6,
    Truck = 7,
};

} // namespace game
