#pragma once
// The garage data of one car template: price, lock, identity, class and where it stands on the
// turntable. The lock is cleared at run time when the car's unlock key holds 1.
#include "engine/scene/component.h"
#include "game/core/tier.h"

#include <string>

namespace game {

class CarLocked : public engine::Component {
public:
    bool carLocked = false;     // must be bought or given before it can be driven
    int carPrice = 0;           // also the base of upgrade prices
    int realCarIndex = 0;       // the car's stable identity
    Tier tier = Tier::Starter;  // shown by name
    float garageOffsetY = 0;    // height offset on the podium
    float garageOffsetZ = 0;    // forward offset on the podium

    // The class label's text: the value's name exactly as the enumeration writes it.
    // The class as data names it, or as the garage shows it to a Russian player.
    static std::string TierName(Tier tier, bool russian = false);

    static void describe(engine::TypeBuilder<CarLocked>& t);
};

// The number of tuning choices a car offers on the car screen and on the tuning screen; they
// pick the screens' panel variants.
class UnitsCount : public engine::Component {
public:
    int carModePanelUnits = 0;
    int tuningModePanelUnits = 0;

    static void describe(engine::TypeBuilder<UnitsCount>& t);
};

} // namespace game
