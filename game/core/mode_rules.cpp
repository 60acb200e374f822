/*
 * Judges a mode and car pairing through a chain of early returns, where the order of the checks
 * matters.
 */
#include "game/core/mode_rules.h"

#include "game/core/game_types.h"

namespace game::mode_rules {

bool isTank(int realCarIndex) { return realCarIndex == Constants::VEHICLE_TANK; }

bool isRetroCar(int realCarIndex) {
    return realCarIndex == Constants::VEHICLE_RETRO_CHIEF || realCarIndex == Constants::VEHICLE_RETRO_LIMOUSINE ||
           realCarIndex == Constants::VEHICLE_RETRO_SEDAN;
}

bool allowed(int mode, int realCarIndex) {
    if (mode < 0 || mode >= Constants::MODE_COUNT) return false;
    if (mode == Constants::TUTORIAL_MODE) return true;
    // Settles the tank completely, so the checks below see only other cars: car 21 passes with
    // mode 5 and fails with mode 6.
    if (isTank(realCarIndex)) return mode == Constants::TANK_MODE;
    if (mode == Constants::TANK_MODE) return false;
    if (mode == Constants::RETRO_MODE) return isRetroCar(realCarIndex);
    return true;
}

int closestAllowed(int mode, int realCarIndex) {
    if (allowed(mode, realCarIndex)) return mode;
    // An out-of-range mode lands here too: mode 9 with car 3 gives 1.
    return isTank(realCarIndex) ? Constants::TANK_MODE : Constants::FREE_RIDE_MODE;
}

} // namespace game::mode_rules
