/*
 * Checks a car template's ranges for its three performance values, then fills the current values
 * from the records and shows them in the garage. LoadConfig comes first: it tests the ranges,
 * binds the records and the garage screen, and runs LoadValue once per value. LoadValue replaces
 * an unusable number with the minimum and passes the result to the matching SetGui method. The
 * single loaders and the SetGui methods rely on the references LoadConfig has bound; without them
 * nothing is stored or drawn.
 */
#include "game/garage/upgrades.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/garage/garage_gui_controller.h"
#include "game/garage/tuning_controller.h"
#include "game/progress/upgrades_xml_component.h"

namespace game {

namespace {
constexpr const char* kTag = "UPGRADES";

// The stored value, or the minimum when it is unset or out of range (`reset` says which).
int validated(int stored, int lo, int hi, bool& reset) {
    // With a range of 100 to 180, a stored 0 or 200 gives 100 and sets `reset`, while 180 is kept
    // because both ends count as valid.
    reset = !(stored != 0 && stored <= hi && stored >= lo);
    return reset ? lo : stored;
}

// Returns the first broken rule as text, or "" when the range is usable. Equal minimum and maximum
// pass as a value with no upgrades, though the step must still be positive.
std::string rangeFault(const char* name, int lo, int hi, int step) {
    const std::string n(name);
    if (lo <= 0) return "min" + n + ": " + std::to_string(lo) + " is not above 0";
    if (hi < lo) return "max" + n + ": " + std::to_string(hi) + " is below min" + n;
    // Has to come before the remainder and the division below, which a step of 0 would make
    // undefined.
    if (step <= 0) return "upgrade" + n + "Value: " + std::to_string(step) + " is not above 0";
    if ((hi - lo) % step != 0) return "upgrade" + n + "Value: max - min is not a multiple of it";
    // From 100 to 180, a step of 10 makes 80 / 10 = 8 upgrades and passes; a step of 5 makes 16
    // and is refused.
    if ((hi - lo) / step > Upgrades::kMaxUpgradeSteps)
        return "upgrade" + n + "Value: more than " + std::to_string(Upgrades::kMaxUpgradeSteps) + " upgrades";
    return "";
}
} // namespace

std::string Upgrades::RangeFault() const {
    for (const std::string& fault : {rangeFault("Speed", minSpeed, maxSpeed, upgradeSpeedValue),
                                     rangeFault("Handling", minHandling, maxHandling, upgradeHandlingValue),
                                     rangeFault("Braking", minBraking, maxBraking, upgradeBrakingValue)})
        if (!fault.empty()) return fault;
    return "";
}

bool Upgrades::LoadConfig(bool _isGarage) {
    isGarage = _isGarage;
    // Tested before the records are touched, so a bad template can neither overwrite a stored
    // value nor change the current ones.
    if (const std::string fault = RangeFault(); !fault.empty()) {
        // Climbs to the topmost parent, whose name tells which car the log line is about.
        engine::GameObject* root = &gameObject();
        while (root->transform().parent()) root = &root->transform().parent()->gameObject();
        engine::log::error(kTag, root->name() + "/" + gameObject().name() + ": Upgrades." + fault +
                                     "; the car keeps its template values");
        return false;
    }
    if (isGarage) {
        if (engine::GameObject* main = world().findWithTag("MAIN"))
            garageGuiCtrl.reset(main->getComponent<GarageGUIController>());
    }
    // The records component is looked up on the TuningController's own object, and must be bound
    // before the loads below, which would otherwise read 0 and fall back to the minimum.
    if (TuningController* tuning = TuningController::Instance.get())
        upgradesXml.reset(tuning->gameObject().getComponent<UpgradesXmlComponent>());
    // A car shown for the first time has no values yet: its three starting values go to the
    // records in one write instead of three (each waits for the disk).
    bool reset = LoadValue(Value::Speed, false);
    // The call stands left of ||, so it runs even when an earlier value was reset; the other way
    // round, short-circuiting would skip the load.
    reset = LoadValue(Value::Handling, false) || reset;
    reset = LoadValue(Value::Braking, false) || reset;
    // One reset value is enough to write all three; the others go back as they were loaded.
    // SaveValues takes braking before handling, unlike the load order above.
    if (reset)
        if (UpgradesXmlComponent* xml = upgradesXml.get()) xml->SaveValues(carIndex, curSpeed, curBraking, curHandling);
    return true;
}

// Each loader stores a reset value at once; LoadConfig stores all three in one write.
bool Upgrades::LoadValue(Value which, bool store) {
    // Without a records component the stored value counts as 0, so the minimum is used in memory
    // and nothing is saved.
    UpgradesXmlComponent* xml = upgradesXml.get();
    bool reset = false;
    switch (which) {
    case Value::Speed:
        curSpeed = validated(xml ? xml->LoadAcceleration(carIndex) : 0, minSpeed, maxSpeed, reset);
        if (reset && store && xml) xml->SaveAcceleration(carIndex, curSpeed);
        SetGuiSpeed();
        break;
    case Value::Handling:
        curHandling = validated(xml ? xml->LoadHandling(carIndex) : 0, minHandling, maxHandling, reset);
        if (reset && store && xml) xml->SaveHandling(carIndex, curHandling);
        SetGuiHandling();
        break;
    case Value::Braking:
        curBraking = validated(xml ? xml->LoadBraking(carIndex) : 0, minBraking, maxBraking, reset);
        if (reset && store && xml) xml->SaveBraking(carIndex, curBraking);
        SetGuiBraking();
        break;
    }
    return reset;
}

// These three reload a single value and, unlike LoadConfig, write a reset one straight away.
void Upgrades::LoadSpeed() { LoadValue(Value::Speed, true); }
void Upgrades::LoadHandling() { LoadValue(Value::Handling, true); }
void Upgrades::LoadBraking() { LoadValue(Value::Braking, true); }

void Upgrades::SetGuiSpeed() {
    GarageGUIController* gui = isGarage ? garageGuiCtrl.get() : nullptr;
    if (!gui) return;
    gui->SetMaxAcceleration(maxSpeed);
    gui->SetCurAcceleration(curSpeed);
    // 0 stands for no further upgrade. With a maximum of 180 and a step of 20, a current 160 sends
    // 180 as the next value, and a current 180 sends 0.
    gui->SetNxtAcceleration(curSpeed < maxSpeed ? curSpeed + upgradeSpeedValue : 0);
}

void Upgrades::SetGuiHandling() {
    GarageGUIController* gui = isGarage ? garageGuiCtrl.get() : nullptr;
    if (!gui) return;
    gui->SetMaxHandling(maxHandling);
    gui->SetCurHandling(curHandling);
    gui->SetNxtHandling(curHandling < maxHandling ? curHandling + upgradeHandlingValue : 0);
}

void Upgrades::SetGuiBraking() {
    GarageGUIController* gui = isGarage ? garageGuiCtrl.get() : nullptr;
    if (!gui) return;
    gui->SetMaxBraking(maxBraking);
    gui->SetCurBraking(curBraking);
    gui->SetNxtBraking(curBraking < maxBraking ? curBraking + upgradeBrakingValue : 0);
}

// isGarage, garageGuiCtrl and upgradesXml are not registered, since LoadConfig sets them at run
// time.
void Upgrades::describe(engine::TypeBuilder<Upgrades>& t) {
    t.field("carIndex", &Upgrades::carIndex)
        .field("veryLowSpeed", &Upgrades::veryLowSpeed)
        .field("speedUp", &Upgrades::speedUp)
        .field("curSpeed", &Upgrades::curSpeed)
        .field("curHandling", &Upgrades::curHandling)
        .field("curBraking", &Upgrades::curBraking)
        .field("minSpeed", &Upgrades::minSpeed)
        .field("minHandling", &Upgrades::minHandling)
        .field("minBraking", &Upgrades::minBraking)
        .field("maxSpeed", &Upgrades::maxSpeed)
        .field("maxHandling", &Upgrades::maxHandling)
        .field("maxBraking", &Upgrades::maxBraking)
        .field("upgradeSpeedValue", &Upgrades::upgradeSpeedValue)
        .field("upgradeHandlingValue", &Upgrades::upgradeHandlingValue)
        .field("upgradeBrakingValue", &Upgrades::upgradeBrakingValue);
}

ENGINE_COMPONENT(Upgrades)

} // namespace game
