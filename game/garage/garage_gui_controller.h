#pragma once
// The garage's panels, buttons, labels, dialogs and bars. It decides nothing: the garage
// controller and the tuning controller tell it which screen fits, and it shows that. Every
// text but the money, the class, the prices and the bars is scene content.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/tier.h"
#include "game/garage/garage_mode.h"

#include <string>

namespace engine {
class AudioSource;
class Text;
}

namespace game {

class GarageGUIController : public engine::Component {
public:
    using Obj = engine::Ref<engine::GameObject>;

    Obj carModePanel;       // car screen of the selected, unlocked car
    Obj configModePanel;    // performance screen
    Obj paintModePanel;
    Obj tuningModePanel;
    Obj buyCarPanel;        // car screen of a locked car
    Obj selectCarPanel;     // car screen of an unlocked car that is not the selected one
    engine::Ref<engine::Text> tierLbl;
    Obj selectTunePanel;    // the part-choice bar of the tuning screen
    Obj btnBuyTune;
    Obj lblSelectTune;      // "installed" notice
    Obj btnSelectTune;
    Obj leftBtn, rightBtn;
    Obj lockIcon;           // with a child label that shows the price
    engine::Ref<engine::Text> lblMoney;
    Obj dialogBuyCar, dialogBuyTune, dialogNoMoney;
    Obj dialogUpgradeAcceleration, dialogUpgradeHandling, dialogUpgradeBraking;  // a direct child "Price"
    Obj dialogUpgradedToMax;
    Obj shop;
    Obj accelerationBar, handlingBar, brakingBar;  // each with a ConfigBar
    Obj maxAcceleration, buyAcceleration, maxBraking, buyBraking, maxHandling, buyHandling;
    Obj carModePanel2Unit, carModePanel3Unit, carModePanel0Unit;
    Obj tuningModePanel3Unit, tuningModePanel2Unit, tuningModePanel1Unit, tuningModePanel0Unit;
    Obj upPanel;            // top bar
    Obj loadingLbl;
    Obj btnBack, btnPlay;
    Obj oneBonusLifeLbl;
    bool selectTuneMode = false;
    engine::Ref<engine::AudioSource> soundPlayer;

    void awake() override;

    void SwitchMode(Mode mode);
    void CarLocked(bool locked, bool selected, const std::string& price, Tier tier);
    void ShowMoney(const std::string& money);
    void ShowLeftRightBtn(bool show);
    void ShowSelectTuneLbl();
    void ShowSelectTuneBtn();
    void ShowBuyTuneBtn();
    // The same with the part's price on the button's "Price" label.
    void ShowBuyTuneBtn(const std::string& price);
    void ShowShop(bool show);
    void ShowDialogBuyCar();
    void ShowDialogBuyTune();
    // The same with the price on the dialog's direct child "Price".
    void ShowDialogBuyTune(const std::string& price);
    void ShowDialogNoMoney();
    void ShowDialogUpgradedToMax();
    void ShowDialogUpgradeAcceleration(const std::string& price);
    void ShowDialogUpgradeHandling(const std::string& price);
    void ShowDialogUpgradeBraking(const std::string& price);
    void SetMaxAcceleration(int value);
    void SetCurAcceleration(int value);
    void SetNxtAcceleration(int value);
    void SetMaxHandling(int value);
    void SetCurHandling(int value);
    void SetNxtHandling(int value);
    void SetMaxBraking(int value);
    void SetCurBraking(int value);
    void SetNxtBraking(int value);
    void SetCarModePanelUnits(int units);
    void SetTuningModePanelUnits(int units);
    void ShowLoading();

    // Whether any dialog is open (the back key closes it instead of leaving the screen).
    bool DialogOpen() const;
    // Closes every dialog (and the shop): the dialogs' own close buttons call it, with the click.
    void OnBtnCloseDialog();
    void CloseDialogs();

    static void describe(engine::TypeBuilder<GarageGUIController>& t);

private:
    void PanelsInit();
    void ShowUpgradeDialog(const Obj& dialog, const std::string& price);
};

} // namespace game
