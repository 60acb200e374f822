/*
 * Shows and hides the garage's panels, arrows, labels and dialogs on orders from the garage code;
 * it holds no prices or rules itself. SwitchMode and CarLocked both clear the main panels through
 * PanelsInit and then show what fits, so whichever runs last decides the screen. Dialogs and the
 * shop lie outside that set and are handled by DialogOpen and CloseDialogs. The bar setters pass
 * values on to ConfigBar components. Scene references may be empty, and the helpers skip those.
 */
#include "game/garage/garage_gui_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/garage/car_locked.h"
#include "game/garage/config_bar.h"
#include "game/localisation/localizator.h"

namespace game {

namespace {
using Obj = GarageGUIController::Obj;

// Tolerates an empty reference, so a scene may leave out a panel or button.
void show(const Obj& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}

ConfigBar* barOf(const Obj& o) { return o ? o->getComponent<ConfigBar>() : nullptr; }

void setText(engine::Text* label, const std::string& value) {
    if (label) label->text = value;
}
} // namespace

void GarageGUIController::awake() {
    if (engine::GameObject* player = world().find("SoundPlayer"))
        soundPlayer.reset(player->getComponent<engine::AudioSource>());
}

// Hides the screens that exclude one another and resets selectTuneMode. Arrows, upPanel, lock icon
// and dialogs are left alone, so callers set those themselves.
void GarageGUIController::PanelsInit() {
    for (const Obj* p : {&carModePanel, &configModePanel, &paintModePanel, &tuningModePanel, &buyCarPanel,
                         &selectCarPanel, &selectTunePanel})
        show(*p, false);
    selectTuneMode = false;
}

void GarageGUIController::SwitchMode(Mode mode) {
    PanelsInit();
    switch (mode) {
    case Mode::carMode:
        show(carModePanel, true);
        ShowLeftRightBtn(true);
        show(upPanel, true);
        break;
    case Mode::tuningMode: show(tuningModePanel, true); ShowLeftRightBtn(false); break;
    case Mode::paintMode: show(paintModePanel, true); ShowLeftRightBtn(false); break;
    case Mode::configMode: show(configModePanel, true); ShowLeftRightBtn(false); break;
    case Mode::selectTuneMode:
        // Has to follow PanelsInit, which clears the flag, and precede ShowSelectTuneLbl, which
        // returns early without it. The arrows are left as they were.
        selectTuneMode = true;
        ShowSelectTuneLbl();
        break;
    case Mode::manualRotateMode:
        ShowLeftRightBtn(false);
        // Hidden for free rotation; carMode and buyMode, the two ways out of it, bring it back.
        show(upPanel, false);
        break;
    case Mode::buyMode:
        show(buyCarPanel, true);
        ShowLeftRightBtn(true);
        show(upPanel, true);
        break;
    }
}

// Picks one panel for the car on show: buy when locked, the normal car panel when it is the
// selected one, otherwise the select panel. The mode is not changed here.
void GarageGUIController::CarLocked(bool locked, bool selected, const std::string& price, Tier tier) {
    show(lockIcon, locked);
    PanelsInit();
    setText(tierLbl.get(), CarLocked::TierName(tier, Localizator::Current() == Lang::Ru));
    if (locked) {
        // The price is written on the first text found under the lock icon, so it appears and
        // vanishes with the icon.
        if (engine::GameObject* icon = lockIcon.get()) setText(icon->getComponentInChildren<engine::Text>(true), price);
        show(buyCarPanel, true);
    } else {
        show(selected ? carModePanel : selectCarPanel, true);
    }
    // Set on each call, so paging from a truck to a lighter car also removes the label.
    show(oneBonusLifeLbl, tier == Tier::Truck || tier == Tier::Tank);
}

void GarageGUIController::ShowMoney(const std::string& money) { setText(lblMoney.get(), money); }

void GarageGUIController::ShowLeftRightBtn(bool shown) {
    show(leftBtn, shown);
    show(rightBtn, shown);
}

// The hint to pick a part, shown in place of both buttons. Outside part browsing the call does
// nothing, so a late one cannot bring the panel up over another screen.
void GarageGUIController::ShowSelectTuneLbl() {
    if (!selectTuneMode) return;
    show(selectTunePanel, true);
    show(btnSelectTune, false);
    show(btnBuyTune, false);
    show(lblSelectTune, true);
}

// This and the two states around it set the same three children, so exactly one of label, select
// button and buy button is visible.
void GarageGUIController::ShowSelectTuneBtn() {
    show(selectTunePanel, true);
    show(btnSelectTune, true);
    show(btnBuyTune, false);
    show(lblSelectTune, false);
}

void GarageGUIController::ShowBuyTuneBtn() {
    show(selectTunePanel, true);
    show(btnSelectTune, false);
    show(btnBuyTune, true);
    show(lblSelectTune, false);
}

// The button is switched on even if its "Price" child is missing; then just the text is left as it
// was.
void GarageGUIController::ShowBuyTuneBtn(const std::string& price) {
    ShowBuyTuneBtn();
    if (engine::GameObject* b = btnBuyTune.get())
        if (engine::Transform* label = b->transform().find("Price")) setText(label->gameObject().getComponent<engine::Text>(), price);
}

void GarageGUIController::ShowShop(bool shown) {
    if (engine::AudioSource* click = soundPlayer.get()) click->play();
    show(shop, shown);
}

void GarageGUIController::ShowDialogBuyCar() { show(dialogBuyCar, true); }
void GarageGUIController::ShowDialogBuyTune() { show(dialogBuyTune, true); }
void GarageGUIController::ShowDialogBuyTune(const std::string& price) { ShowUpgradeDialog(dialogBuyTune, price); }
void GarageGUIController::ShowDialogNoMoney() { show(dialogNoMoney, true); }
void GarageGUIController::ShowDialogUpgradedToMax() { show(dialogUpgradedToMax, true); }

// Shared by the dialogs that show a price. A missing dialog is skipped whole, and one without a
// "Price" child still opens.
void GarageGUIController::ShowUpgradeDialog(const Obj& dialog, const std::string& price) {
    engine::GameObject* d = dialog.get();
    if (!d) return;
    d->setActive(true);
    // Only the dialog's own children: a "Price" deeper down belongs to something else.
    for (engine::Transform* child : d->transform().children())
        if (child->gameObject().name() == "Price")
            setText(child->gameObject().getComponent<engine::Text>(), price);
}

void GarageGUIController::ShowDialogUpgradeAcceleration(const std::string& price) {
    ShowUpgradeDialog(dialogUpgradeAcceleration, price);
}
void GarageGUIController::ShowDialogUpgradeHandling(const std::string& price) {
    ShowUpgradeDialog(dialogUpgradeHandling, price);
}
void GarageGUIController::ShowDialogUpgradeBraking(const std::string& price) {
    ShowUpgradeDialog(dialogUpgradeBraking, price);
}

// Lets the back key close a dialog before it leaves the screen. Keep this list the same as the one
// in CloseDialogs: an entry missing there would stay open and hold the back key. The shop counts
// as a dialog.
bool GarageGUIController::DialogOpen() const {
    for (const Obj* d : {&dialogBuyCar, &dialogBuyTune, &dialogNoMoney, &dialogUpgradeAcceleration,
                         &dialogUpgradeHandling, &dialogUpgradeBraking, &dialogUpgradedToMax, &shop})
        if (d->get() && (*d)->activeSelf()) return true;
    return false;
}

// The close button's version, with the click. Code that has already played a click calls
// CloseDialogs directly.
void GarageGUIController::OnBtnCloseDialog() {
    if (engine::AudioSource* click = soundPlayer.get()) click->play();
    CloseDialogs();
}

void GarageGUIController::CloseDialogs() {
    show(shop, false);
    for (const Obj* d : {&dialogBuyCar, &dialogBuyTune, &dialogNoMoney, &dialogUpgradeAcceleration,
                         &dialogUpgradeHandling, &dialogUpgradeBraking, &dialogUpgradedToMax})
        show(*d, false);
}

// Builds the maximum, current and next setters for one bar. Kind is pasted into the method name,
// so Braking gives SetMaxBraking, SetCurBraking and SetNxtBraking. A missing bar drops the value.
#define GARAGE_BAR_SETTERS(Kind, bar)                                                                  \
    void GarageGUIController::SetMax##Kind(int value) { if (ConfigBar* b = barOf(bar)) b->SetMaxValue(value); } \
    void GarageGUIController::SetCur##Kind(int value) { if (ConfigBar* b = barOf(bar)) b->SetCurValue(value); } \
    void GarageGUIController::SetNxt##Kind(int value) { if (ConfigBar* b = barOf(bar)) b->SetNxtValue(value); }
GARAGE_BAR_SETTERS(Acceleration, accelerationBar)
GARAGE_BAR_SETTERS(Handling, handlingBar)
GARAGE_BAR_SETTERS(Braking, brakingBar)
#undef GARAGE_BAR_SETTERS

void GarageGUIController::SetCarModePanelUnits(int units) {
    // Layouts exist for 0, 2 and 3 units. Another number changes nothing, since passing it on
    // would hide all three and leave the panel empty.
    if (units != 0 && units != 2 && units != 3) return;
    show(carModePanel3Unit, units == 3);
    show(carModePanel2Unit, units == 2);
    show(carModePanel0Unit, units == 0);
}

void GarageGUIController::SetTuningModePanelUnits(int units) {
    // Here 1 has a layout too, so the whole range 0 to 3 is accepted; other values keep the
    // present layout.
    if (units < 0 || units > 3) return;
    show(tuningModePanel0Unit, units == 0);
    show(tuningModePanel1Unit, units == 1);
    show(tuningModePanel2Unit, units == 2);
    show(tuningModePanel3Unit, units == 3);
}

// Clears the screen for the scene change and takes away the play button, so it cannot be pressed
// again during the delay. Nothing in this class shows these buttons again.
void GarageGUIController::ShowLoading() {
    PanelsInit();
    show(loadingLbl, true);
    show(btnBack, false);
    show(btnPlay, false);
}

void GarageGUIController::describe(engine::TypeBuilder<GarageGUIController>& t) {
    using G = GarageGUIController;
    // Ties the scene's names to the members. A renamed string no longer matches the name stored in
    // the scene, so change both together.
    t.field("carModePanel", &G::carModePanel)
        .field("configModePanel", &G::configModePanel)
        .field("paintModePanel", &G::paintModePanel)
        .field("tuningModePanel", &G::tuningModePanel)
        .field("buyCarPanel", &G::buyCarPanel)
        .field("selectCarPanel", &G::selectCarPanel)
        .field("tierLbl", &G::tierLbl)
        .field("selectTunePanel", &G::selectTunePanel)
        .field("btnBuyTune", &G::btnBuyTune)
        .field("lblSelectTune", &G::lblSelectTune)
        .field("btnSelectTune", &G::btnSelectTune)
        .field("leftBtn", &G::leftBtn)
        .field("rightBtn", &G::rightBtn)
        .field("lockIcon", &G::lockIcon)
        .field("lblMoney", &G::lblMoney)
        .field("dialogBuyCar", &G::dialogBuyCar)
        .field("dialogBuyTune", &G::dialogBuyTune)
        .field("dialogNoMoney", &G::dialogNoMoney)
        .field("dialogUpgradeAcceleration", &G::dialogUpgradeAcceleration)
        .field("dialogUpgradeHandling", &G::dialogUpgradeHandling)
        .field("dialogUpgradeBraking", &G::dialogUpgradeBraking)
        .field("dialogUpgradedToMax", &G::dialogUpgradedToMax)
        .field("shop", &G::shop)
        .field("accelerationBar", &G::accelerationBar)
        .field("handlingBar", &G::handlingBar)
        .field("brakingBar", &G::brakingBar)
        .field("maxAcceleration", &G::maxAcceleration)
        .field("buyAcceleration", &G::buyAcceleration)
        .field("maxBraking", &G::maxBraking)
        .field("buyBraking", &G::buyBraking)
        .field("maxHandling", &G::maxHandling)
        .field("buyHandling", &G::buyHandling)
        .field("carModePanel2Unit", &G::carModePanel2Unit)
        .field("carModePanel3Unit", &G::carModePanel3Unit)
        .field("carModePanel0Unit", &G::carModePanel0Unit)
        .field("tuningModePanel3Unit", &G::tuningModePanel3Unit)
        .field("tuningModePanel2Unit", &G::tuningModePanel2Unit)
        .field("tuningModePanel1Unit", &G::tuningModePanel1Unit)
        .field("tuningModePanel0Unit", &G::tuningModePanel0Unit)
        .field("upPanel", &G::upPanel)
        .field("loadingLbl", &G::loadingLbl)
        .field("btnBack", &G::btnBack)
        .field("btnPlay", &G::btnPlay)
        .field("oneBonusLifeLbl", &G::oneBonusLifeLbl)
        .method("ShowShop", &G::ShowShop)
        .method("OnBtnCloseDialog", &G::OnBtnCloseDialog);
}

ENGINE_COMPONENT(GarageGUIController)

} // namespace game
