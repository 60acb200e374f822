#pragma once
// Which game modes a car may drive. Only the car decides: the tank drives the tank mode and
// nothing else, the three period cars also open the retro mode, every other car has every mode
// except tank and retro. The tutorial is not chosen, it is given, so it is open to every car.
namespace game::mode_rules {

bool isTank(int realCarIndex);
bool isRetroCar(int realCarIndex);

// Modes 0-6 by the car's real car index; false for a number that is no mode.
bool allowed(int mode, int realCarIndex);

// `mode` when the car may drive it, else the mode it drives first (tank: Tank, every other
// car: FreeRide).
int closestAllowed(int mode, int realCarIndex);

} // namespace game::mode_rules
