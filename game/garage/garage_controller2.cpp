/*
 * Runs the garage: shows one car out of a list of templates and handles buying, choosing, screen
 * modes and camera moves. Cars are created on demand, kept in slots and switched on one at a time
 * by ShowCar, which also hands the car to the tuning controller and the panels. curCarIndex is the
 * slot being browsed and selCarIndex the chosen one; stored unlocks go by CarLocked.realCarIndex
 * instead, so the two kinds of index must not be mixed. Buttons change mode through SwitchTo,
 * while CamView just sets a target that update then glides to.
 */
#include "game/garage/garage_controller2.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/core/text_format.h"
#include "game/garage/car_locked.h"
#include "game/garage/garage_gui_controller.h"
#include "game/garage/podium.h"
#include "game/garage/tuning_controller.h"
#include "game/garage/upgrades.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics2.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kTag = "GARAGE";
constexpr float kLoadDelay = 0.1f;
// How long the camera keeps gliding to view 5 before CamViewTuneDisable lets go of it.
constexpr float kManualRotateGlide = 2.0f;

// Takes the car's real index, not its slot in the list. A missing key or a value other than 1
// counts as locked.
bool isOpen(int realCarIndex) {
    const std::string key = prefkeys::CarOpen(realCarIndex);
    return engine::Prefs::hasKey(key) && engine::Prefs::getInt(key) == 1;
}

// Null when there is no car or it carries no CarLocked; callers test for it before using the lock.
CarLocked* lockOf(const engine::Ref<engine::GameObject>& car) {
    return car ? car->getComponent<CarLocked>() : nullptr;
}

} // namespace

std::string GarageController2::TemplateFault(const engine::GameObject& car) {
    const CarLocked* lock = car.getComponent<CarLocked>();
    if (!lock) return "CarLocked: missing";
    for (engine::Transform* child : car.transform().children()) {
        if (!child->gameObject().compareTag("Tuning")) continue;
        // Upgrades and CarLocked each carry the car's index, and they have to agree or the car
        // would mix the records of two cars. A tuning child without Upgrades passes.
        if (const Upgrades* u = child->gameObject().getComponentInChildren<Upgrades>(true);
            u && u->carIndex != lock->realCarIndex)
            return "Upgrades.carIndex: " + std::to_string(u->carIndex) + " differs from CarLocked.realCarIndex " +
                   std::to_string(lock->realCarIndex);
    }
    return "";
}

std::string GarageController2::PriceText(int price) { return format::grouped(price); }

void GarageController2::PlayClick() {
    if (engine::AudioSource* click = soundPlayer.get()) click->play();
}

void GarageController2::awake() {
    garageGuiCtrl.reset(gameObject().getComponent<GarageGUIController>());
    playerMoney.reset(gameObject().getComponent<PlayerMoneyComponent>());
    if (engine::GameObject* player = world().find("SoundPlayer"))
        soundPlayer.reset(player->getComponent<engine::AudioSource>());
    // Sets the opening view, the same one OnBtnBack returns to when it leaves for the menu.
    CamView(2);
}

void GarageController2::start() {
    engine::World& w = world();
    w.setTimeScale(1);
    w.audio().setPaused(false);
    // Needed before ShowCar, because Instance works out a new car's height from this transform.
    if (Podium* p = podium.get()) podiumTransform.reset(&p->transform());
    // Both lists get one entry per template and are indexed together in Instance, so they must
    // keep the same length.
    cars.assign(carsPrefabName.size(), {});
    unsound_.assign(carsPrefabName.size(), false);
    if (engine::Prefs::hasKey(prefkeys::SelectedCarIndex)) selCarIndex = engine::Prefs::getInt(prefkeys::SelectedCarIndex);
    // A stored index from a longer car list (or edited by hand) would show no car at all.
    if (selCarIndex < 0 || selCarIndex >= int(carsPrefabName.size())) {
        engine::log::warning(kTag, "stored car index " + std::to_string(selCarIndex) + " is outside the " +
                                       std::to_string(carsPrefabName.size()) + " cars; showing car 0");
        selCarIndex = 0;
    }
    // Browsing begins at the chosen car, so CheckCarLock finds the two indexes equal on the first
    // show.
    curCarIndex = selCarIndex;
    ShowCar();
    if (playerMoney && garageGuiCtrl) garageGuiCtrl->ShowMoney(PriceText(playerMoney->playerMoney));
}

// Returns the slot's existing car or builds it once. A failed slot is flagged in unsound_, so
// later calls return null at once without loading or logging again.
engine::GameObject* GarageController2::Instance(int index) {
    if (index < 0 || index >= int(cars.size()) || unsound_[size_t(index)]) return nullptr;
    if (engine::GameObject* car = cars[size_t(index)].get()) return car;
    engine::World& w = world();
    const std::string path = "Garage/" + carsPrefabName[size_t(index)];
    engine::GameObject* car = w.instantiate(path, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    if (!car) {
        engine::log::error(kTag, path + ": the template does not load; the car is left out");
        unsound_[size_t(index)] = true;
        return nullptr;
    }
    if (const std::string fault = TemplateFault(*car); !fault.empty()) {
        engine::log::error(kTag, path + ": " + fault + "; the car is left out");
        unsound_[size_t(index)] = true;
        // The rejected car was already created in the world; no slot will hold it, so it has to be
        // removed here.
        w.destroy(car);
        return nullptr;
    }
    // New cars wait inactive, since neighbours are built ahead of need; ShowCar switches on the
    // one to be seen.
    car->setActive(false);
    car->transform().setParent(carsParent.get(), false);
    const CarLocked* lock = car->getComponent<CarLocked>();
    const float podiumHeight = podiumTransform ? podiumTransform->position().y : 0.0f;
    // The height is lowered by three quarters of the podium's world height. With garageOffsetY 1
    // and the podium at 0.4, y becomes 1 - 0.3 = 0.7. It is worked out once, when the car is
    // created.
    car->transform().setLocalPosition({0, lock->garageOffsetY - 0.75f * podiumHeight, lock->garageOffsetZ});
    car->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    cars[size_t(index)].reset(car);
    return car;
}

void GarageController2::ShowCar() {
    // The old car goes off before the search, so two cars never share the podium. If no template
    // loads, curCar stays empty and lockOf(curCar) gives null.
    if (engine::GameObject* shown = curCar.get()) shown->setActive(false);
    curCar.reset();
    const int n = int(cars.size());
    if (n == 0) return;
    // A car whose template is broken is passed over: the next sound one stands in.
    engine::GameObject* car = nullptr;
    // At most one round through the slots, so a list of broken templates ends the loop.
    // curCarIndex moves along with the search and ends on the slot really shown.
    for (int tries = 0; tries < n && !car; ++tries) {
        car = Instance(curCarIndex);
        if (!car) curCarIndex = (curCarIndex + 1) % n;
    }
    if (!car) {
        engine::log::error(kTag, "no garage car template loads");
        return;
    }
    car->setActive(true);
    curCar.reset(car);
    CheckCarLock();
    const CarLocked* lock = car->getComponent<CarLocked>();
    if (TuningController* tuning = TuningController::Instance.get())
        tuning->SetCurrentCar(car->transform(), lock->realCarIndex);
    if (GarageGUIController* gui = garageGuiCtrl.get()) {
        if (const UnitsCount* units = car->getComponent<UnitsCount>()) {
            gui->SetCarModePanelUnits(units->carModePanelUnits);
            gui->SetTuningModePanelUnits(units->tuningModePanelUnits);
        }
    }
    // Builds both neighbours ahead, which also fills in their unsound_ flags for Page. With five
    // cars and slot 0 on show these are slots 1 and 4; adding n keeps the second index from going
    // negative.
    Instance((curCarIndex + 1) % n);
    Instance((curCarIndex - 1 + n) % n);
}

// Brings the lock flag and the panels in line with the stored unlocks. Call it after changing the
// selection or an unlock key, as it reads both.
void GarageController2::CheckCarLock() {
    CarLocked* lock = lockOf(curCar);
    if (!lock) return;
    // The template's flag is the starting state; a stored unlock overrides it on this instance.
    // The flag is only ever cleared here, never set.
    if (lock->carLocked && isOpen(lock->realCarIndex)) lock->carLocked = false;
    if (GarageGUIController* gui = garageGuiCtrl.get())
        gui->CarLocked(lock->carLocked, curCarIndex == selCarIndex, PriceText(lock->carPrice), lock->tier);
}

void GarageController2::Page(int step) {
    PlayClick();
    if (mode == Mode::carMode || mode == Mode::buyMode) {
        const int n = int(cars.size());
        if (n == 0) return;
        // Wraps both ways. From slot 0 of 5 with step -1, -1 % 5 is -1 in C++, and adding 5 before
        // the second remainder gives slot 4.
        curCarIndex = ((curCarIndex + step) % n + n) % n;
        // Broken templates are passed over in the direction of paging.
        for (int tries = 1; tries < n && unsound_[size_t(curCarIndex)]; ++tries)
            curCarIndex = ((curCarIndex + step) % n + n) % n;
        ShowCar();
    } else if (mode == Mode::selectTuneMode) {
        // While parts are being browsed, the same two arrows step through them instead of through
        // the cars.
        if (TuningController* tuning = TuningController::Instance.get()) step > 0 ? tuning->NextTune() : tuning->PrevTune();
    }
}

void GarageController2::OnBtnPrev() { Page(-1); }
void GarageController2::OnBtnNext() { Page(1); }

// Stores the choice twice: as a slot, which the garage reads back, and as the real index of the
// car on show. Set selCarIndex to the shown car first, or the two keys would name different cars.
void GarageController2::StoreSelection() {
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, selCarIndex);
    if (const CarLocked* lock = lockOf(curCar)) engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, lock->realCarIndex);
}

void GarageController2::ReportSelection() {
    if (Analytics2* analytics = Analytics2::Instance.get())
        if (engine::GameObject* car = curCar.get()) analytics->SelectedCar(car->name(), true);
}

void GarageController2::OnBtnSelectCar() {
    PlayClick();
    selCarIndex = curCarIndex;
    StoreSelection();
    // Runs after selCarIndex has changed, so the select panel gives way to the normal car panel.
    CheckCarLock();
    ReportSelection();
}

// Mode changes go through here so that the mode field and the visible panels stay in step.
void GarageController2::SwitchTo(Mode m) {
    mode = m;
    if (GarageGUIController* gui = garageGuiCtrl.get()) gui->SwitchMode(m);
}

void GarageController2::OnBtnSelectTune() { PlayClick(); SwitchTo(Mode::selectTuneMode); }
void GarageController2::OnBtnPaintMode() { PlayClick(); SwitchTo(Mode::paintMode); }
void GarageController2::OnBtnTuningMode() { PlayClick(); SwitchTo(Mode::tuningMode); }
void GarageController2::OnBtnConfigMode() { PlayClick(); SwitchTo(Mode::configMode); }

void GarageController2::OnBtnBack() {
    PlayClick();
    // Saved before the switch, so leaving by any of the modes below keeps the tuning.
    if (TuningController* tuning = TuningController::Instance.get()) tuning->SaveConfig();
    switch (mode) {
    case Mode::carMode:
    case Mode::buyMode:
        // Leaving for the menu drops a car that was merely browsed: the stored choice is shown
        // again. A stored slot outside the list is ignored and selCarIndex keeps its value.
        if (engine::Prefs::hasKey(prefkeys::SelectedCarIndex)) {
            const int stored = engine::Prefs::getInt(prefkeys::SelectedCarIndex);
            if (stored >= 0 && stored < int(cars.size())) selCarIndex = stored;
        }
        curCarIndex = selCarIndex;
        ShowCar();
        if (engine::GameObject* menu = menuGui.get()) menu->setActive(true);
        if (engine::GameObject* garage = garageGui.get()) garage->setActive(false);
        CamView(2);
        break;
    case Mode::tuningMode:
    case Mode::paintMode:
    case Mode::configMode:
        SwitchTo(Mode::carMode);
        CamView(1);
        break;
    case Mode::selectTuneMode:
        SwitchTo(Mode::tuningMode);
        // Comes after the switch back to the tuning screen; leaving the part browser is the one
        // way back that resets the detail.
        if (TuningController* tuning = TuningController::Instance.get()) tuning->ResetDetail();
        break;
    case Mode::manualRotateMode: OnBtnManualRotate(); break;
    }
}

// Works as a toggle, and OnBtnBack uses it to leave the mode. On the way out the lock decides the
// screen, so a locked car returns to its buy panel.
void GarageController2::OnBtnManualRotate() {
    Podium* p = podium.get();
    if (mode == Mode::manualRotateMode) {
        const CarLocked* lock = lockOf(curCar);
        SwitchTo(lock && lock->carLocked ? Mode::buyMode : Mode::carMode);
        if (p) p->manualRotation = false;
        // A quick exit could leave the timer running; it would then clear camViewTune in the
        // middle of the glide back to view 1.
        cancelInvoke("CamViewTuneDisable");
        CamView(1);
    } else {
        SwitchTo(Mode::manualRotateMode);
        CamView(5);
        if (p) p->manualRotation = true;
        invoke("CamViewTuneDisable", kManualRotateGlide);
    }
}

// Stops update from moving the camera. The next CamView call starts it again.
void GarageController2::CamViewTuneDisable() { camViewTune = false; }


void GarageController2::OnBtnBuyCar() {
    PlayClick();
    const CarLocked* lock = lockOf(curCar);
    GarageGUIController* gui = garageGuiCtrl.get();
    if (!lock || !gui) return;
    // Having exactly the price is enough: 5000 for a car at 5000 opens the purchase dialog.
    // Without a wallet the amount counts as 0.
    if (GetPlayerMoney() < lock->carPrice) gui->ShowDialogNoMoney();
    else gui->ShowDialogBuyCar();
}

// The dialog was offered after the money test, but a confirm can arrive twice (a double tap) or
// after the car was already opened: each is tested again, so the wallet never goes below zero
// and no car is paid for twice.
void GarageController2::OnBtnPlayerAcceptBuyCar() {
    PlayClick();
    GarageGUIController* gui = garageGuiCtrl.get();
    if (gui) gui->CloseDialogs();
    CarLocked* lock = lockOf(curCar);
    if (!lock) return;
    // A car already open costs nothing here; refreshing the panels is enough to show it unlocked.
    if (!lock->carLocked || isOpen(lock->realCarIndex)) {
        CheckCarLock();
        return;
    }
    if (GetPlayerMoney() < lock->carPrice) {
        if (gui) gui->ShowDialogNoMoney();
        return;
    }
    // Shows the plain car screen first; each CheckCarLock below then replaces it with the panel
    // that fits the outcome, including the buy panel when storing fails.
    SwitchTo(Mode::carMode);
    // The unlock key and the selection go to the store in one transaction with the new amount:
    // the player never pays for a car the store forgot, nor gets one for nothing.
    engine::Prefs::Batch bought;
    bought.setInt(prefkeys::CarOpen(lock->realCarIndex), 1)
        .setInt(prefkeys::SelectedCarIndex, curCarIndex)
        .setInt(prefkeys::SelectedRealCarIndex, lock->realCarIndex);
    PlayerMoneyComponent* wallet = playerMoney.get();
    // The price goes in as a negative amount together with the batch. On failure selCarIndex has
    // not moved yet, so the earlier selection stands.
    if (!wallet || !wallet->AddPlayerMoney(-lock->carPrice, bought)) {
        engine::log::error(kTag, "the purchase of " + curCar->name() + " was not stored; nothing was paid");
        CheckCarLock();
        return;
    }
    // Set once the purchase is stored, and before CheckCarLock, which then finds the unlock key,
    // clears the lock and treats the car as selected.
    selCarIndex = curCarIndex;
    if (GarageGUIController* shown = garageGuiCtrl.get()) shown->ShowMoney(PriceText(GetPlayerMoney()));
    CheckCarLock();
    if (TuningController* tuning = TuningController::Instance.get())
        tuning->SetCurrentCar(curCar->transform(), lock->realCarIndex);
    ReportSelection();
}

// Opens the first car in the gift list that is still closed. With the list 4, 7 and car 4 open,
// car 7 is opened. False means there was nothing left to give; the panels are not refreshed here.
bool GarageController2::GiftCar() {
    for (int real : realCarIndexesForGift) {
        if (isOpen(real)) continue;
        engine::Prefs::setInt(prefkeys::CarOpen(real), 1);
        return true;
    }
    return false;
}

void GarageController2::AddPlayerMoney(int money) {
    if (PlayerMoneyComponent* wallet = playerMoney.get()) wallet->AddPlayerMoney(money);
    if (GarageGUIController* gui = garageGuiCtrl.get()) gui->ShowMoney(PriceText(GetPlayerMoney()));
}

// A missing wallet reads as 0, so the money label and the price tests still have a number to work
// with.
int GarageController2::GetPlayerMoney() const {
    const PlayerMoneyComponent* wallet = playerMoney.get();
    return wallet ? wallet->playerMoney : 0;
}

void GarageController2::FreeCoinsReward() { AddPlayerMoney(AdsManager::kRewardCoins); }

void GarageController2::OnBtnFreeMoney() {
    PlayClick();
    // Without the ad component the button only clicks; a finished video pays through
    // FreeCoinsReward.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowAdsReward();
}

void GarageController2::OnBtnFrwd() {
    const CarLocked* lock = lockOf(curCar);
    // A locked car may be on show when the player moves on; then the earlier selection stays in
    // force.
    if (lock && !lock->carLocked) {
        selCarIndex = curCarIndex;
        StoreSelection();
    }
    if (GarageGUIController* gui = garageGuiCtrl.get()) gui->ShowLoading();
    PlayClick();
    if (TuningController* tuning = TuningController::Instance.get()) tuning->SaveConfig();
    // The scene change is put off briefly so the loading label set above can appear first.
    invoke("LoadNextLevel", kLoadDelay);
}

// The presence of the Learned key decides, not its value. Without it the player goes to the
// tutorial, with the game mode set to 0.
void GarageController2::LoadNextLevel() {
    if (engine::Prefs::hasKey(prefkeys::Learned)) {
        world().loadScene(nextScene);
    } else {
        engine::Prefs::setInt(prefkeys::GameMode, 0);
        world().loadScene(tutorialScene);
    }
}

// ---------------------------------------------------------------- camera views

void GarageController2::CamView(int num) {
    // View numbers start at 1 and the arrays at 0: view 3 takes camPoint[2], stops the podium and
    // aims it at 30 degrees. View 1 is the one that keeps it turning. A view without a camera
    // point keeps the previous target.
    if (num >= 1 && num <= 5) {
        static constexpr float kSpeed[5] = {15, 0, 0, 0, 0};
        if (Podium* p = podium.get()) p->speed = kSpeed[num - 1];
        if (num == 3) podiumRotation = {0, 30, 0};
        if (num == 4 || num == 5) podiumRotation = {0, 85, 0};
        if (size_t(num - 1) < camPoint.size()) tuneCam = camPoint[size_t(num - 1)];
    }
    // Also set for a number outside 1 to 5, which resumes the glide to the current target.
    camViewTune = true;
}

void GarageController2::update() {
    engine::World& w = world();
    // The back key does what the screen's back button does; an open dialog closes first.
    if (w.input().pressed[size_t(engine::Key::Back)] && garageGui && garageGui->activeInHierarchy()) {
        GarageGUIController* gui = garageGuiCtrl.get();
        if (gui && gui->DialogOpen()) gui->OnBtnCloseDialog();
        else OnBtnBack();
    }
    // The glide has no arrival test: it runs each frame until CamViewTuneDisable clears the flag.
    if (!camViewTune) return;
    const float dt = w.deltaTime();
    engine::Transform* target = tuneCam.get();
    if (!target) return;
    // Views 3 and 4 look at the car from a set side, so the podium is eased to podiumRotation
    // along with the camera.
    const bool turnsPodium = (camPoint.size() > 2 && target == camPoint[2].get()) ||
                             (camPoint.size() > 3 && target == camPoint[3].get());
    if (turnsPodium && podiumTransform) {
        podiumEulerAnglesV3 = {0, engine::math::lerpAngle(podiumTransform->eulerAngles().y, podiumRotation.y, 2 * dt), 0};
        podiumTransform->setEulerAngles(podiumEulerAnglesV3);
    }
    engine::Transform* camera = cam.get();
    if (!camera) return;
    // Covers a share of the remaining distance per frame: a tenth at dt 0.02. The cap at 1 keeps a
    // long frame from carrying the camera past its target.
    camera->setPosition(engine::math::lerp(camera->position(), target->position(), std::min(1.0f, 5 * dt)));
    const engine::Vec3 from = camera->eulerAngles();
    const engine::Vec3 to = target->eulerAngles();
    // Angles ease more slowly than the position, by 2 * dt, and roll is held at 0.
    camEulerAnglesV3 = {engine::math::lerpAngle(from.x, to.x, 2 * dt), engine::math::lerpAngle(from.y, to.y, 2 * dt), 0};
    camera->setEulerAngles(camEulerAnglesV3);
}

void GarageController2::describe(engine::TypeBuilder<GarageController2>& t) {
    using G = GarageController2;
    // Run-time fields such as curCar stay out of this list. invoke names CamViewTuneDisable and
    // LoadNextLevel by string, so a rename has to be made in both places.
    t.field("carsPrefabName", &G::carsPrefabName)
        .field("podium", &G::podium)
        .field("cam", &G::cam)
        .field("camPoint", &G::camPoint)
        .field("menuGui", &G::menuGui)
        .field("garageGui", &G::garageGui)
        .field("carsParent", &G::carsParent)
        .field("realCarIndexesForGift", &G::realCarIndexesForGift)
        .field("nextScene", &G::nextScene)
        .field("tutorialScene", &G::tutorialScene)
        .method("ShowCar", &G::ShowCar)
        .method("CamView", &G::CamView)
        .method("FreeCoinsReward", &G::FreeCoinsReward)
        .method("OnBtnPrev", &G::OnBtnPrev)
        .method("OnBtnNext", &G::OnBtnNext)
        .method("OnBtnSelectCar", &G::OnBtnSelectCar)
        .method("OnBtnSelectTune", &G::OnBtnSelectTune)
        .method("OnBtnPaintMode", &G::OnBtnPaintMode)
        .method("OnBtnTuningMode", &G::OnBtnTuningMode)
        .method("OnBtnConfigMode", &G::OnBtnConfigMode)
        .method("OnBtnBack", &G::OnBtnBack)
        .method("OnBtnManualRotate", &G::OnBtnManualRotate)
        .method("OnBtnFrwd", &G::OnBtnFrwd)
        .method("OnBtnBuyCar", &G::OnBtnBuyCar)
        .method("OnBtnPlayerAcceptBuyCar", &G::OnBtnPlayerAcceptBuyCar)
        .method("OnBtnFreeMoney", &G::OnBtnFreeMoney)
        .method("CamViewTuneDisable", &G::CamViewTuneDisable)
        .method("LoadNextLevel", &G::LoadNextLevel);
}

ENGINE_COMPONENT(GarageController2)

} // namespace game
