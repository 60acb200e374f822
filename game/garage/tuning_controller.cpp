#include "game/garage/tuning_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/garage/car_locked.h"
#include "game/garage/garage_controller2.h"
#include "game/garage/garage_gui_controller.h"
#include "game/garage/upgrades.h"
#include "game/progress/pref_keys.h"
#include "game/progress/upgrades_xml_component.h"
#include "game/race/player_car.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {
constexpr const char* kTag = "TUNING";

std::vector<int> digitsOf(const std::string& text) {
    std::vector<int> out;
    out.reserve(text.size());
    for (char c : text) out.push_back(c - '0');
    return out;
}

// The first `n` entries as one digit each; a position that held no digit is carried along as
// it was, and a count never takes two characters (that would shift every later position).
std::string digitText(const std::vector<int>& values, const std::string& previous) {
    std::string out;
    for (size_t i = 0; i < previous.size() && i < values.size(); ++i) {
        const char before = previous[i];
        if (before < '0' || before > '9') {
            out += before;
            continue;
        }
        const int v = values[i] < 0 ? 0 : values[i] > 9 ? 9 : values[i];
        out += char('0' + v);
    }
    return out;
}

engine::Transform* tuningRootOf(engine::Transform& car) {
    engine::Transform* root = nullptr;
    for (engine::Transform* child : car.children())
        if (child->gameObject().compareTag("Tuning")) root = child;  // the last one wins
    return root;
}

void show(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}
} // namespace

engine::Ref<TuningController> TuningController::Instance;

void TuningController::awake() {
    Instance.reset(this);
    upgradesXml.reset(gameObject().getComponent<UpgradesXmlComponent>());
    if (!upgradesXml) engine::log::error(kTag, gameObject().name() + " has no UpgradesXml beside the tuning controller");
    if (isGarage) {
        if (engine::GameObject* main = world().findWithTag("MAIN")) {
            garageGUICtrl.reset(main->getComponent<GarageGUIController>());
            garageCtrl.reset(main->getComponent<GarageController2>());
        }
    }
}

void TuningController::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void TuningController::PlayClick() {
    if (engine::GameObject* player = world().find("SoundPlayer"))
        if (auto* click = player->getComponent<engine::AudioSource>()) click->play();
}

// ---------------------------------------------------------------- hand-over

void TuningController::SetCurrentCar(engine::Transform& car, int _realCarIndex) {
    if (initComplete) SaveConfig();
    realCarIndex = _realCarIndex;
    initComplete = false;
    curCar.reset(&car);
    // A car without a tuning root must not be configured with the previous car's.
    curCarTuning.reset(tuningRootOf(car));
    upgrades.reset();
    if (!curCarTuning) {
        engine::log::error(kTag, car.gameObject().name() + " has no child tagged Tuning; nothing is loaded for it");
        return;
    }
    LoadConfig();
}

void TuningController::SetCurrentCarGame(engine::Transform& currentCar) {
    curCar.reset(&currentCar);
    curCarTuning.reset(tuningRootOf(currentCar));
    if (!curCarTuning) {
        engine::log::warning(kTag, currentCar.gameObject().name() + " has no child tagged Tuning; it drives on its template values");
        return;
    }
    if (engine::Prefs::hasKey(prefkeys::SelectedRealCarIndex))
        realCarIndex = engine::Prefs::getInt(prefkeys::SelectedRealCarIndex);
    LoadConfig();
    if (Upgrades* u = upgrades.get())
        if (PlayerCar* car = currentCar.gameObject().getComponent<PlayerCar>()) car->SetUpgrades(*u);
}

void TuningController::LoadConfig() {
    LoadTuning();
    LoadColor();
    LoadUpgrades();
    OnBtnTune(0);
    initComplete = true;
}

// Each store rewrites the whole file and waits for the disk, and the garage saves on every car
// change: what the records already hold is not written again.
void TuningController::SaveConfig() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    if (!xml) return;
    installedPartsStr = digitText(installedPartsInt, installedPartsStr);
    if (xml->LoadTuning(realCarIndex) != installedPartsStr) xml->SaveTuning(realCarIndex, installedPartsStr);
    if (xml->LoadColor(realCarIndex) != carColorInt) xml->SaveColor(realCarIndex, carColorInt);
}

void TuningController::LoadTuning() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    installedPartsStr = xml ? xml->LoadTuning(realCarIndex) : UpgradesXml::kDefaultTuning;
    installedPartsInt = digitsOf(installedPartsStr);
}

void TuningController::LoadColor() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    carColorInt = xml ? xml->LoadColor(realCarIndex) : 0;
}

// ---------------------------------------------------------------- part choice

void TuningController::OnBtnTune(int tuneIndex) {
    curPartIndex = tuneIndex;
    if (isGarage)
        if (GarageGUIController* gui = garageGUICtrl.get()) gui->ShowLeftRightBtn(true);
    const bool known = tuneIndex >= 0 && tuneIndex < int(installedPartsInt.size());
    curDetailIndex = known ? installedPartsInt[size_t(tuneIndex)] : 0;
    if (tuneIndex == LOW_RIDE_INDEX && isGarage)
        if (GarageGUIController* gui = garageGUICtrl.get()) gui->ShowSelectTuneLbl();
}

void TuningController::NextTune() {}
void TuningController::PrevTune() {}
void TuningController::ResetDetail() {}

// ---------------------------------------------------------------- upgrades

void TuningController::LoadUpgrades() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    installedUpgradesStr = xml ? xml->LoadUpgrades(realCarIndex) : UpgradesXml::kDefaultUpgrades;
    installedUpgradesInt = digitsOf(installedUpgradesStr);
    engine::Transform* root = curCarTuning.get();
    Upgrades* found = root ? root->gameObject().getComponentInChildren<Upgrades>() : nullptr;
    if (!found) return;
    if (!found->LoadConfig(isGarage)) return;  // logged; the car keeps its template values
    upgrades.reset(found);
    if (isGarage) CheckForUpgrades();
}

void TuningController::CheckForUpgrades() {
    GarageGUIController* gui = garageGUICtrl.get();
    Upgrades* u = upgrades.get();
    if (!gui || !u) return;
    const bool speed = u->curSpeed < u->maxSpeed;
    show(gui->maxAcceleration, !speed);
    show(gui->buyAcceleration, speed);
    const bool braking = u->curBraking < u->maxBraking;
    show(gui->maxBraking, !braking);
    show(gui->buyBraking, braking);
    const bool handling = u->curHandling < u->maxHandling;
    show(gui->maxHandling, !handling);
    show(gui->buyHandling, handling);
}

int TuningController::PriceUnit() const {
    engine::Transform* car = curCar.get();
    CarLocked* locked = car ? car->gameObject().getComponent<CarLocked>() : nullptr;
    const float price = std::fabs(float(locked ? locked->carPrice : 0));
    return int(std::floor(price * 0.05f));
}

void TuningController::AskUpgrade(int which) {
    PlayClick();
    Upgrades* u = upgrades.get();
    GarageGUIController* gui = garageGUICtrl.get();
    GarageController2* garage = garageCtrl.get();
    if (!u || !gui || !garage || which >= int(installedUpgradesInt.size())) return;
    const int unit = PriceUnit();
    int cur = 0, max = 0;
    switch (which) {
    case SPEED_INDEX: priceSpeed = unit; cur = u->curSpeed; max = u->maxSpeed; break;
    case BRAKING_INDEX: priceBraking = unit; cur = u->curBraking; max = u->maxBraking; break;
    default: priceHandling = unit; cur = u->curHandling; max = u->maxHandling; break;
    }
    const long long price = (long long)unit * installedUpgradesInt[size_t(which)];
    // Money first, also for a value already at its maximum.
    if (garage->GetPlayerMoney() < price) {
        gui->ShowDialogNoMoney();
    } else if (cur < max) {
        const std::string text = std::to_string(price);
        switch (which) {
        case SPEED_INDEX: gui->ShowDialogUpgradeAcceleration(text); break;
        case BRAKING_INDEX: gui->ShowDialogUpgradeBraking(text); break;
        default: gui->ShowDialogUpgradeHandling(text); break;
        }
    } else {
        gui->ShowDialogUpgradedToMax();
    }
}

// The dialog was offered after the money and maximum tests, but a confirm can come twice (a
// double tap, a dialog left open behind another): both are tested again, so the wallet never
// goes below zero and no value passes its maximum.
void TuningController::AcceptUpgrade(int which) {
    PlayClick();
    Upgrades* u = upgrades.get();
    GarageGUIController* gui = garageGUICtrl.get();
    GarageController2* garage = garageCtrl.get();
    UpgradesXmlComponent* xml = upgradesXml.get();
    if (!u || !gui || !garage || which >= int(installedUpgradesInt.size())) return;
    gui->CloseDialogs();
    int* cur = nullptr;
    int max = 0, step = 0;
    switch (which) {
    case SPEED_INDEX: cur = &u->curSpeed; max = u->maxSpeed; step = u->upgradeSpeedValue; break;
    case BRAKING_INDEX: cur = &u->curBraking; max = u->maxBraking; step = u->upgradeBrakingValue; break;
    default: cur = &u->curHandling; max = u->maxHandling; step = u->upgradeHandlingValue; break;
    }
    const long long price = (long long)PriceUnit() * installedUpgradesInt[size_t(which)];
    if (*cur >= max) {
        gui->ShowDialogUpgradedToMax();
        return;
    }
    if (garage->GetPlayerMoney() < price) {
        gui->ShowDialogNoMoney();
        return;
    }
    *cur += step;
    switch (which) {
    case SPEED_INDEX: u->SetGuiSpeed(); if (xml) xml->SaveAcceleration(realCarIndex, *cur); break;
    case BRAKING_INDEX: u->SetGuiBraking(); if (xml) xml->SaveBraking(realCarIndex, *cur); break;
    default: u->SetGuiHandling(); if (xml) xml->SaveHandling(realCarIndex, *cur); break;
    }
    garage->AddPlayerMoney(-int(price));
    installedUpgradesInt[size_t(which)] += 1;
    CheckForUpgrades();
    SaveUpgrades();
}

void TuningController::OnBtnUpgradeAcceleration() { AskUpgrade(SPEED_INDEX); }
void TuningController::OnBtnUpgradeBraking() { AskUpgrade(BRAKING_INDEX); }
void TuningController::OnBtnUpgradeHandling() { AskUpgrade(HANDLING_INDEX); }
void TuningController::OnBtnAcceptUpgradeAcceleration() { AcceptUpgrade(SPEED_INDEX); }
void TuningController::OnBtnAcceptUpgradeBraking() { AcceptUpgrade(BRAKING_INDEX); }
void TuningController::OnBtnAcceptUpgradeHandling() { AcceptUpgrade(HANDLING_INDEX); }

void TuningController::SaveUpgrades() {
    installedUpgradesStr = digitText(installedUpgradesInt, installedUpgradesStr);
    if (UpgradesXmlComponent* xml = upgradesXml.get()) xml->SaveUpgrades(realCarIndex, installedUpgradesStr);
}

void TuningController::describe(engine::TypeBuilder<TuningController>& t) {
    using T = TuningController;
    t.field("isGarage", &T::isGarage)
        .field("wheels", &T::wheels)
        .method("OnBtnUpgradeAcceleration", &T::OnBtnUpgradeAcceleration)
        .method("OnBtnUpgradeBraking", &T::OnBtnUpgradeBraking)
        .method("OnBtnUpgradeHandling", &T::OnBtnUpgradeHandling)
        .method("OnBtnAcceptUpgradeAcceleration", &T::OnBtnAcceptUpgradeAcceleration)
        .method("OnBtnAcceptUpgradeBraking", &T::OnBtnAcceptUpgradeBraking)
        .method("OnBtnAcceptUpgradeHandling", &T::OnBtnAcceptUpgradeHandling)
        .method("OnBtnTune", &T::OnBtnTune);
}

ENGINE_COMPONENT(TuningController)

} // namespace game
