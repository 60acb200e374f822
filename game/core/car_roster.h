#pragma once
// The cars of the game in garage order. A real car index is a car's stable identity: its unlock
// key, its upgrade record and the mode locks use it, so an index never changes or gets reused.
// tools/gen_record_defaults.py reads this table to write the default upgrade records.
#include "game/core/tier.h"

#include <array>

namespace game {

struct RosterCar {
    int realCarIndex;
    Tier tier;
};

inline constexpr std::array<RosterCar, 12> kCarRoster = {{
    {0, Tier::Starter},
    {1, Tier::Starter},
    {2, Tier::Classic},
    {3, Tier::Modern},
    {4, Tier::Offroad},
    {5, Tier::Sport},
    {6, Tier::Sport},
    {20, Tier::Retro},
    {31, Tier::Retro},
    {32, Tier::Retro},
    {21, Tier::Tank},
    {7, Tier::Truck},
}};

} // namespace game
