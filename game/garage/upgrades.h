#pragma once
// A car's three performance values (acceleration = top speed, handling, braking): their ranges
// and steps from the template, the current values from the upgrade records. Sits under the
// child tagged "Tuning" of every garage and race car template; the race car gets the values
// through PlayerCar::SetUpgrades.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace game {

class GarageGUIController;
class UpgradesXmlComponent;

class Upgrades : public engine::Component {
public:
    int carIndex = 0;          // real car index whose record holds the values
    int veryLowSpeed = 0;      // handed to the race car unchanged
    float speedUp = 0;         // handed to the race car unchanged
    int curSpeed = 0;          // the race car's top speed, units per second
    int curHandling = 0;
    int curBraking = 0;
    int minSpeed = 0, minHandling = 0, minBraking = 0;
    int maxSpeed = 0, maxHandling = 0, maxBraking = 0;
    int upgradeSpeedValue = 0, upgradeHandlingValue = 0, upgradeBrakingValue = 0;
    bool isGarage = false;
    engine::Ref<GarageGUIController> garageGuiCtrl;
    engine::Ref<UpgradesXmlComponent> upgradesXml;

    // Loads the three values from the records (each reset to its minimum and stored when it is
    // 0 or out of range); in the garage also draws them. False, with one log line naming the
    // template and the field, when the template's ranges cannot be used: then the template's
    // own current values stay and nothing is stored.
    bool LoadConfig(bool _isGarage);
    void LoadSpeed();
    void LoadHandling();
    void LoadBraking();
    void SetGuiSpeed();
    void SetGuiHandling();
    void SetGuiBraking();

    // Empty when the ranges are usable, else the first fault as "field: what is wrong".
    std::string RangeFault() const;

    // The most upgrades one value may take: its count is one digit in the records and starts at 1.
    static constexpr int kMaxUpgradeSteps = 8;

    static void describe(engine::TypeBuilder<Upgrades>& t);

private:
    enum class Value { Speed, Handling, Braking };
    // Loads one value; true when it had to be reset to its minimum (stored at once if `store`).
    bool LoadValue(Value which, bool store);
};

} // namespace game
