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

// The stored value, or the minimum (stored at once) when it is unset or out of range.
int validated(int stored, int lo, int hi, UpgradesXmlComponent* xml, int carIndex,
              bool (UpgradesXml::*save)(int, int)) {
    if (stored != 0 && stored <= hi && stored >= lo) return stored;
    if (xml) (xml->*save)(carIndex, lo);
    return lo;
}

std::string rangeFault(const char* name, int lo, int hi, int step) {
    const std::string n(name);
    if (lo <= 0) return "min" + n + ": " + std::to_string(lo) + " is not above 0";
    if (hi < lo) return "max" + n + ": " + std::to_string(hi) + " is below min" + n;
    if (step <= 0) return "upgrade" + n + "Value: " + std::to_string(step) + " is not above 0";
    if ((hi - lo) % step != 0) return "upgrade" + n + "Value: max - min is not a multiple of it";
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
    if (const std::string fault = RangeFault(); !fault.empty()) {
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
    if (TuningController* tuning = TuningController::Instance.get())
        upgradesXml.reset(tuning->gameObject().getComponent<UpgradesXmlComponent>());
    LoadSpeed();
    LoadHandling();
    LoadBraking();
    return true;
}

void Upgrades::LoadSpeed() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    curSpeed = validated(xml ? xml->LoadAcceleration(carIndex) : 0, minSpeed, maxSpeed, xml, carIndex,
                         &UpgradesXml::SaveAcceleration);
    SetGuiSpeed();
}

void Upgrades::LoadHandling() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    curHandling = validated(xml ? xml->LoadHandling(carIndex) : 0, minHandling, maxHandling, xml, carIndex,
                            &UpgradesXml::SaveHandling);
    SetGuiHandling();
}

void Upgrades::LoadBraking() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    curBraking = validated(xml ? xml->LoadBraking(carIndex) : 0, minBraking, maxBraking, xml, carIndex,
                           &UpgradesXml::SaveBraking);
    SetGuiBraking();
}

void Upgrades::SetGuiSpeed() {
    GarageGUIController* gui = isGarage ? garageGuiCtrl.get() : nullptr;
    if (!gui) return;
    gui->SetMaxAcceleration(maxSpeed);
    gui->SetCurAcceleration(curSpeed);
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
