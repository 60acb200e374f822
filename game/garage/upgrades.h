#pragma once
// A car's performance values as the garage stores them, handed to the race car by SetUpgrades.
// Sits under the child tagged "Tuning" of a car template; the garage's tuning side loads the
// current values from the upgrade records and adds its ranges and prices here.
#include "engine/scene/component.h"

namespace game {

class Upgrades : public engine::Component {
public:
    int carIndex = 0;          // real car index whose record holds the values
    int veryLowSpeed = 0;      // handed to the race car unchanged
    float speedUp = 0;         // handed to the race car unchanged
    int curSpeed = 0;          // the race car's top speed, units per second
    int curHandling = 0;
    int curBraking = 0;

    static void describe(engine::TypeBuilder<Upgrades>& t);
};

} // namespace game
