/*
 * Fits parts, paint, ride height and performance upgrades to the car in hand, for the garage and
 * for a race, from one record set per car. Handing over a car finds its tuning root and loads the
 * records. Browsing then moves curPartIndex and curDetailIndex, which stay a preview until
 * InstallShown copies the choice into installedPartsInt, while ResetDetail goes back to the fitted
 * one. Purchases test the garage's money when the dialog is offered and again on confirm. Parts,
 * height and colour are written by SaveConfig, upgrades as soon as they are bought.
 */
#include "game/garage/tuning_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/garage/car_locked.h"
#include "game/garage/car_parts.h"
#include "game/garage/color_setting.h"
#include "game/garage/low_rider.h"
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

// Gives one number per character, so "103" becomes 1, 0, 3. A character that is no digit gives a
// number outside 0 to 9; digitText later puts the original character back.
std::vector<int> digitsOf(const std::string& text) {
    std::vector<int> out;
    out.reserve(text.size());
    for (char c : text) out.push_back(c - '0');
    return out;
}

// The first `n` entries as one digit each; a position that held no digit is carried along as
// it was, and a count never takes two characters (that would shift every later position).
std::string digitText(const std::vector<int>& values, const std::string& previous) {
    // For example, "1x3" with the values 2, 72, 12 gives "2x9": x is carried along and 12 is cut
    // to 9.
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

// Null when no child has the tag; both hand-over methods test for that before they load anything.
engine::Transform* tuningRootOf(engine::Transform& car) {
    engine::Transform* root = nullptr;
    for (engine::Transform* child : car.children())
        if (child->gameObject().compareTag("Tuning")) root = child;  // the last one wins
    return root;
}

// A reference the scene left empty is skipped.
void show(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}
} // namespace

// The controller that woke last, until that same one is destroyed.
engine::Ref<TuningController> TuningController::Instance;

// Outside the garage the GUI and garage controllers are not looked up, so code that a race also
// runs must test them before use.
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

// Only the current holder clears the reference: if a newer controller has already woken, its entry
// survives the end of this one.
void TuningController::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

// Looked up by name at each click; with no such object or no audio source the click is silent.
void TuningController::PlayClick() {
    if (engine::GameObject* player = world().find("SoundPlayer"))
        if (auto* click = player->getComponent<engine::AudioSource>()) click->play();
}

// ---------------------------------------------------------------- hand-over

void TuningController::SetCurrentCar(engine::Transform& car, int _realCarIndex) {
    // Must come before realCarIndex changes, or the outgoing car's choices would be written into
    // the new car's record.
    if (initComplete) SaveConfig();
    realCarIndex = _realCarIndex;
    // Stays false if the new car has no tuning root. The next hand-over then skips the save, which
    // would otherwise put the parts still held from the car before under this car's index.
    initComplete = false;
    curCar.reset(&car);
    // A car without a tuning root must not be configured with the previous car's.
    curCarTuning.reset(tuningRootOf(car));
    // LoadUpgrades leaves this reference alone when it finds nothing usable, so the previous car's
    // upgrades have to be dropped here.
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
    // Without a stored selection realCarIndex keeps the value it has.
    if (engine::Prefs::hasKey(prefkeys::SelectedRealCarIndex))
        realCarIndex = engine::Prefs::getInt(prefkeys::SelectedRealCarIndex);
    // Has to run before the hand-on below, because LoadUpgrades inside it finds the car's Upgrades
    // and loads their values.
    LoadConfig();
    if (Upgrades* u = upgrades.get())
        if (PlayerCar* car = currentCar.gameObject().getComponent<PlayerCar>()) car->SetUpgrades(*u);
}

// The loads come first because OnBtnTune(0) reads what they fill in; it moves the selection back
// to category 0 after LoadTuning has walked through the categories. initComplete is set last, as
// it allows the next SetCurrentCar to save this state.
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
    // The text read at loading serves as the template, so the record keeps its length and any
    // position that held no digit.
    installedPartsStr = digitText(installedPartsInt, installedPartsStr);
    if (xml->LoadTuning(realCarIndex) != installedPartsStr) xml->SaveTuning(realCarIndex, installedPartsStr);
    if (xml->LoadColor(realCarIndex) != carColorInt) xml->SaveColor(realCarIndex, carColorInt);
}

// The car's name for log lines: the root object of the car in hand.
std::string TuningController::CarName() const {
    return curCar ? curCar->gameObject().name() : std::string("(no car)");
}

// Rebuilds the fitted parts from the digit text: the position is the category index and the digit
// is the part index, so a text that starts with 2 fits part 2 of category 0. The position
// LOW_RIDE_INDEX holds the ride step instead and is applied at the end through LowRider.
void TuningController::LoadTuning() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    installedPartsStr = xml ? xml->LoadTuning(realCarIndex) : UpgradesXml::kDefaultTuning;
    installedPartsInt = digitsOf(installedPartsStr);
    // A short text is padded with zeros, because the ride height slot is read without a size test
    // here and in StepTune.
    if (installedPartsInt.size() <= size_t(LOW_RIDE_INDEX)) installedPartsInt.resize(size_t(LOW_RIDE_INDEX) + 1, 0);
    // Models in this list that still show from the car before go off before the new parts are
    // fitted.
    for (auto& w : wheels)
        if (engine::GameObject* g = w.get()) g->setActive(false);
    engine::Transform* root = curCarTuning.get();
    // Cleared before the root test, so an early return leaves no reference to the previous car's
    // categories or ride height.
    categories_.clear();
    lowRider.reset();
    curPartCategory.reset();
    if (!root) return;
    for (CarPartCategory* c : root->gameObject().getComponentsInChildren<CarPartCategory>()) {
        // The parts of a category carry 0, 1, ... in list order; one with a gap cannot be browsed.
        bool sound = true;
        // StepTune wraps by the length of the list, while ShownPart searches by carPartIndex. The
        // two agree only if entry k carries index k.
        for (size_t k = 0; k < c->parts.size() && sound; ++k) {
            if (!c->parts[k] || c->parts[k]->carPartIndex != int(k)) {
                engine::log::error(kTag, CarName() + "/" + c->gameObject().name() + ": CarPartCategory.parts[" +
                                             std::to_string(k) + "]: carPartIndex is not " + std::to_string(k) +
                                             "; the category is left out");
                sound = false;
            }
        }
        if (sound) categories_.emplace_back(c);
    }
    for (int p = 0; p < int(installedPartsInt.size()) && p < int(categories_.size()); ++p) {
        curPartIndex = p;
        // Sets curPartCategory and curDetailIndex from the stored digit, which the checks and
        // HideShowDetail below work on.
        OnBtnTune(p);
        CarPartCategory* category = curPartCategory.get();
        if (!category) continue;
        // A stored 7 in a category of 4 parts becomes 0, in the array too, so that the next
        // SaveConfig writes the part that is really shown.
        if (curDetailIndex < 0 || curDetailIndex >= int(category->parts.size())) {
            engine::log::warning(kTag, CarName() + ": stored part " + std::to_string(curDetailIndex) + " of " +
                                           category->gameObject().name() + " is not there; the stock part is fitted");
            curDetailIndex = 0;
            installedPartsInt[size_t(p)] = 0;
        }
        HideShowDetail(true);
    }
    lowRider.reset(root->gameObject().getComponentInChildren<LowRider>());
    // A reference to the slot itself: resetting h also changes what SaveConfig writes. Without a
    // LowRider the stored height is kept as it is.
    int& h = installedPartsInt[size_t(LOW_RIDE_INDEX)];
    if (LowRider* rider = lowRider.get()) {
        // SetHeightIndex would turn a bad index into step 0 by itself, but the bad number would
        // stay in the array.
        if (h < 0 || h >= rider->Count() || !rider->car) {
            if (h != 0) engine::log::warning(kTag, CarName() + ": stored ride height " + std::to_string(h) + " is not there");
            h = 0;
        } else {
            rider->Init();
            rider->SetHeightIndex(h);
        }
    }
}

// With no ColorSetting, or with an empty palette, carColorInt stays as it was read. SaveConfig
// then finds no difference and the stored colour survives.
void TuningController::LoadColor() {
    UpgradesXmlComponent* xml = upgradesXml.get();
    engine::Transform* root = curCarTuning.get();
    colorSetting.reset(root ? root->gameObject().getComponentInChildren<ColorSetting>() : nullptr);
    carColorInt = xml ? xml->LoadColor(realCarIndex) : 0;
    ColorSetting* paint = colorSetting.get();
    if (!paint) {
        engine::log::warning(kTag, CarName() + " has no ColorSetting below its tuning root; it keeps its paint");
        return;
    }
    if (paint->carColors.empty()) {
        engine::log::error(kTag, CarName() + "/" + paint->gameObject().name() + ": ColorSetting.carColors: the palette is empty");
        return;
    }
    if (carColorInt < 0 || carColorInt >= int(paint->carColors.size())) {
        engine::log::warning(kTag, CarName() + ": stored colour " + std::to_string(carColorInt) + " is outside its palette of " +
                                       std::to_string(paint->carColors.size()) + "; the first colour is used");
        carColorInt = 0;
    }
    // Goes through the button's own handler, so loading and choosing paint the car the same way.
    OnBtnColor(carColorInt);
}

// Serves the paint buttons and LoadColor. An index outside the palette changes nothing; a valid
// one is painted at once but reaches the record only with SaveConfig.
void TuningController::OnBtnColor(int num) {
    ColorSetting* paint = colorSetting.get();
    if (!paint || num < 0 || num >= int(paint->carColors.size())) return;
    carColorInt = num;
    paint->SetColor(num);
}

// ---------------------------------------------------------------- part choice

void TuningController::OnBtnTune(int tuneIndex) {
    // Selecting changes no part on the car: it sets the category and starts curDetailIndex at the
    // installed choice, from which StepTune then moves.
    curPartIndex = tuneIndex;
    GarageGUIController* gui = isGarage ? garageGUICtrl.get() : nullptr;
    if (gui) gui->ShowLeftRightBtn(true);
    const bool known = tuneIndex >= 0 && tuneIndex < int(installedPartsInt.size());
    // Ride height has no CarPartCategory. Here curDetailIndex is a LowRider step rather than a
    // part index, and curPartCategory keeps its former value.
    if (tuneIndex == LOW_RIDE_INDEX) {
        curDetailIndex = known ? installedPartsInt[size_t(tuneIndex)] : 0;
        if (gui) gui->ShowSelectTuneLbl();
        return;
    }
    for (auto& c : categories_)
        if (c && c->carPartCategoryIndex == tuneIndex) curPartCategory = c;  // the last match wins
    if (known) curDetailIndex = installedPartsInt[size_t(tuneIndex)];
}

void TuningController::OnBtnCategory(int tuneIndex) {
    GarageController2* garage = garageCtrl.get();
    if (!garage) return;
    garage->OnBtnSelectTune();  // clicks and enters the part choice
    OnBtnTune(tuneIndex);
    // The front parts are seen best from the front, the wheels and the height from the side.
    const bool front = tuneIndex == 0 || tuneIndex == BONNET_INDEX;
    const bool side = tuneIndex == WHEELS_INDEX || tuneIndex == LOW_RIDE_INDEX;
    garage->CamView(front ? 3 : side ? 4 : 1);
    // Brings up the button or notice that fits the part. For ride height OnBtnTune has already
    // shown the notice.
    if (tuneIndex != LOW_RIDE_INDEX && curPartCategory) HideShowDetail(false);
}

// Searches by carPartIndex, not by list position. Null means there is no category or it has no
// part with that index.
CommonPart* TuningController::ShownPart() const {
    CarPartCategory* category = curPartCategory.get();
    if (!category) return nullptr;
    for (auto& part : category->parts)
        if (part && part->carPartIndex == curDetailIndex) return part.get();
    return nullptr;
}

// Shows the part at curDetailIndex and hides the rest of its category. With loadConfig true that
// part is also flagged as installed and the GUI is left alone. With false it is a preview: the
// flags stay, and the part's state picks the buy button, the select button or the installed
// notice.
void TuningController::HideShowDetail(bool loadConfig) {
    CarPartCategory* category = curPartCategory.get();
    GarageGUIController* gui = isGarage ? garageGUICtrl.get() : nullptr;
    if (!category) return;
    // Hide first, then show: wheel sets hand the borrowed models on.
    for (auto& part : category->parts)
        if (part && part->carPartIndex != curDetailIndex)
            part->gameObject().sendMessage("OnBtnPart", false, engine::SendOptions::DontRequireReceiver);
    // If no part matches, the others are hidden by now, but flags, buttons and needUpdate stay as
    // they were.
    CommonPart* shown = ShownPart();
    if (!shown) return;
    // Sent by name, so a part that has no handler for it is passed over without complaint.
    shown->gameObject().sendMessage("OnBtnPart", true, engine::SendOptions::DontRequireReceiver);
    if (loadConfig) {
        for (auto& part : category->parts)
            if (part) part->installed = part.get() == shown;
    } else if (shown->tuneLocked) {
        if (gui) gui->ShowBuyTuneBtn(GarageController2::PriceText(shown->tunePrice));
        // needUpdate means the part on show differs from the fitted one; ResetDetail acts only
        // while it is set.
        needUpdate = true;
    } else if (shown->installed) {
        if (gui) gui->ShowSelectTuneLbl();
        needUpdate = false;
    } else {
        if (gui) gui->ShowSelectTuneBtn();
        needUpdate = true;
    }
}

void TuningController::StepTune(int step) {
    if (curPartIndex == LOW_RIDE_INDEX) {
        LowRider* rider = lowRider.get();
        // A count of 0 would make the modulo below divide by zero; the empty test for parts has
        // the same purpose.
        if (!rider || rider->Count() == 0) return;
        const int n = rider->Count();
        // In C++ % keeps the sign, so n is added before the second %. With n = 4, step -1 from 0
        // gives (-1 + 4) % 4 = 3, and step 1 from 3 gives 0.
        curDetailIndex = ((curDetailIndex + step) % n + n) % n;
        rider->SetHeightIndex(curDetailIndex);
        // Ride steps have no lock or price, so there are two cases only: installed or ready to
        // select.
        const bool installedOne = curDetailIndex == installedPartsInt[size_t(LOW_RIDE_INDEX)];
        if (GarageGUIController* gui = garageGUICtrl.get()) {
            if (installedOne) gui->ShowSelectTuneLbl();
            else gui->ShowSelectTuneBtn();
        }
        needUpdate = !installedOne;
        return;
    }
    CarPartCategory* category = curPartCategory.get();
    if (!category || category->parts.empty()) return;
    const int n = int(category->parts.size());
    // The list position also serves as carPartIndex, since LoadTuning lets in only categories
    // where both match.
    curDetailIndex = ((curDetailIndex + step) % n + n) % n;
    HideShowDetail(false);
}

void TuningController::NextTune() { StepTune(1); }
void TuningController::PrevTune() { StepTune(-1); }

// Turns the preview into the fitted choice, in memory only; SaveConfig writes it later.
void TuningController::InstallShown() {
    if (GarageGUIController* gui = garageGUICtrl.get()) gui->ShowSelectTuneLbl();
    if (curPartIndex < 0 || curPartIndex >= int(installedPartsInt.size())) return;
    installedPartsInt[size_t(curPartIndex)] = curDetailIndex;
    // Without this ResetDetail would treat the new choice as a preview still to be undone.
    needUpdate = false;
    if (curPartIndex == LOW_RIDE_INDEX) return;
    // Keeps the installed flags in step with the array, so HideShowDetail shows the notice when
    // the player browses back to this part.
    if (CarPartCategory* category = curPartCategory.get())
        for (auto& part : category->parts)
            if (part) part->installed = part->carPartIndex == curDetailIndex;
}

void TuningController::OnBtnSelectTune() {
    PlayClick();
    // A locked part is bought, not fitted.
    CommonPart* shown = curPartIndex == LOW_RIDE_INDEX ? nullptr : ShownPart();
    // For ride height shown is null, because ShownPart would take the step for a part index of the
    // category selected before.
    if (shown && shown->tuneLocked) return;
    InstallShown();
}

// Only picks the dialog; the money moves in OnBtnPlayerAcceptBuyTune. Having exactly the price is
// enough.
void TuningController::OnBtnBuyTune() {
    PlayClick();
    GarageGUIController* gui = garageGUICtrl.get();
    GarageController2* garage = garageCtrl.get();
    CommonPart* shown = ShownPart();
    if (!gui || !garage || !shown) return;
    if (garage->GetPlayerMoney() < shown->tunePrice) gui->ShowDialogNoMoney();
    else gui->ShowDialogBuyTune(GarageController2::PriceText(shown->tunePrice));
}

// Tested again like every confirm: a second tap buys nothing more, short money buys nothing.
void TuningController::OnBtnPlayerAcceptBuyTune() {
    PlayClick();
    GarageGUIController* gui = garageGUICtrl.get();
    GarageController2* garage = garageCtrl.get();
    CommonPart* shown = ShownPart();
    // Closed before the tests, so that the no-money dialog opened below stays open.
    if (gui) gui->CloseDialogs();
    if (!gui || !garage || !shown) return;
    // A second tap lands here, since the first one cleared the lock: the part is fitted again and
    // nothing is charged.
    if (!shown->tuneLocked) {
        InstallShown();
        return;
    }
    if (garage->GetPlayerMoney() < shown->tunePrice) {
        gui->ShowDialogNoMoney();
        return;
    }
    shown->tuneLocked = false;
    garage->AddPlayerMoney(-shown->tunePrice);
    InstallShown();
}

// Takes back a preview. With part 1 fitted and part 3 on show, curDetailIndex returns to 1 and
// part 1 is shown again.
void TuningController::ResetDetail() {
    if (!needUpdate) return;
    needUpdate = false;
    if (curPartIndex < 0 || curPartIndex >= int(installedPartsInt.size())) return;
    curDetailIndex = installedPartsInt[size_t(curPartIndex)];
    if (curPartIndex == LOW_RIDE_INDEX) {
        if (LowRider* rider = lowRider.get()) rider->SetHeightIndex(curDetailIndex);
        return;
    }
    // True leaves the buttons alone and sets the installed flags again from the restored index.
    HideShowDetail(true);
}

// ---------------------------------------------------------------- upgrades

void TuningController::LoadUpgrades() {
    // The digits are price multipliers, one each for speed, braking and handling; the upgraded
    // values themselves are loaded by Upgrades.
    UpgradesXmlComponent* xml = upgradesXml.get();
    installedUpgradesStr = xml ? xml->LoadUpgrades(realCarIndex) : UpgradesXml::kDefaultUpgrades;
    installedUpgradesInt = digitsOf(installedUpgradesStr);
    engine::Transform* root = curCarTuning.get();
    Upgrades* found = root ? root->gameObject().getComponentInChildren<Upgrades>() : nullptr;
    if (!found) return;
    if (!found->LoadConfig(isGarage)) return;  // logged; the car keeps its template values
    // Set only after its values are loaded. While it is empty, AskUpgrade and AcceptUpgrade do no
    // more than click.
    upgrades.reset(found);
    if (isGarage) CheckForUpgrades();
}

// For each of the three values shows either the buy object or the maximum object, never both. A
// value at or above its maximum counts as full.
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

// One twentieth of the car's price, without its sign and rounded down: 12510 gives 625.5 and so
// 625. A car without CarLocked gives 0.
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
    // A short record may have no multiplier for this upgrade; then nothing is offered.
    if (!u || !gui || !garage || which >= int(installedUpgradesInt.size())) return;
    const int unit = PriceUnit();
    int cur = 0, max = 0;
    switch (which) {
    // These three fields keep the unit, not the full price that the dialog shows.
    case SPEED_INDEX: priceSpeed = unit; cur = u->curSpeed; max = u->maxSpeed; break;
    case BRAKING_INDEX: priceBraking = unit; cur = u->curBraking; max = u->maxBraking; break;
    default: priceHandling = unit; cur = u->curHandling; max = u->maxHandling; break;
    }
    // The multiplier grows by one with each purchase: with a unit of 625, a digit of 1 asks 625
    // and a digit of 2 asks 1250. The wide type keeps the product from overflowing an int.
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
    // Comes before the tests, since it would also close the dialogs they open.
    gui->CloseDialogs();
    int* cur = nullptr;
    int max = 0, step = 0;
    switch (which) {
    case SPEED_INDEX: cur = &u->curSpeed; max = u->maxSpeed; step = u->upgradeSpeedValue; break;
    case BRAKING_INDEX: cur = &u->curBraking; max = u->maxBraking; step = u->upgradeBrakingValue; break;
    default: cur = &u->curHandling; max = u->maxHandling; step = u->upgradeHandlingValue; break;
    }
    // Worked out anew from the car and the current multiplier, so a repeated confirm is tested
    // against the raised price, not the one the dialog showed.
    const long long price = (long long)PriceUnit() * installedUpgradesInt[size_t(which)];
    // The maximum is tested first here, unlike in AskUpgrade, so a full value gets the maximum
    // dialog even when money is short.
    if (*cur >= max) {
        gui->ShowDialogUpgradedToMax();
        return;
    }
    if (garage->GetPlayerMoney() < price) {
        gui->ShowDialogNoMoney();
        return;
    }
    *cur += step;
    // cur points into Upgrades, so the bar is refreshed from the new value and the same value goes
    // into the car's record.
    switch (which) {
    case SPEED_INDEX: u->SetGuiSpeed(); if (xml) xml->SaveAcceleration(realCarIndex, *cur); break;
    case BRAKING_INDEX: u->SetGuiBraking(); if (xml) xml->SaveBraking(realCarIndex, *cur); break;
    default: u->SetGuiHandling(); if (xml) xml->SaveHandling(realCarIndex, *cur); break;
    }
    garage->AddPlayerMoney(-int(price));
    // Raised only after the price was taken; the next upgrade of this kind costs one unit more.
    installedUpgradesInt[size_t(which)] += 1;
    // Swaps the buy object for the maximum object if this step filled the value.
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
    // The record has one digit per upgrade, so a multiplier above 9 is written as 9.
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
        .method("OnBtnTune", &T::OnBtnTune)
        .method("OnBtnCategory", &T::OnBtnCategory)
        .method("OnBtnSelectTune", &T::OnBtnSelectTune)
        .method("OnBtnBuyTune", &T::OnBtnBuyTune)
        .method("OnBtnPlayerAcceptBuyTune", &T::OnBtnPlayerAcceptBuyTune)
        .method("OnBtnColor", &T::OnBtnColor);
}

ENGINE_COMPONENT(TuningController)

} // namespace game
