// The garage screens as the scene wires them: which car screen fits, the bonus-life notice,
// the part-choice bar, the upgrade dialogs' price and the panel variants.
#include "engine/ui/text.h"
#include "tests/game/garage/garage_fixture.h"

namespace game::testing {
namespace {

// Calls the GUI controller's show and switch methods directly in the loaded garage scene and
// checks which objects end up active. This covers both the controller's choices and the scene's
// wiring, since a reference left unset counts as not shown. The main controller takes part only in
// the last test, where the Back key is passed through a world frame. Panels keep their state
// between calls, so the order of steps within a test matters.
TEST_F(GarageTest, TheCarScreenFitsTheLockAndTheSelection) {
    open();
    struct Case { bool locked, selected; const engine::Ref<engine::GameObject> GarageGUIController::*panel; };
    const Case cases[] = {
        {false, false, &GarageGUIController::selectCarPanel},
        {false, true, &GarageGUIController::carModePanel},
        {true, false, &GarageGUIController::buyCarPanel},
        {true, true, &GarageGUIController::buyCarPanel},  // the lock wins over the selection
    };
    const auto screens = {&GarageGUIController::selectCarPanel, &GarageGUIController::carModePanel,
                          &GarageGUIController::buyCarPanel};
    for (const Case& c : cases) {
        gui->CarLocked(c.locked, c.selected, "2 500", Tier::Sport);
        // Panels are compared as member pointers, so each case demands that its own screen is up
        // and the other two are down.
        for (auto panel : screens) EXPECT_EQ(shown(gui->*panel), panel == c.panel) << c.locked << c.selected;
        EXPECT_EQ(shown(gui->lockIcon), c.locked);
        EXPECT_EQ(gui->tierLbl->text, "Sport");
    }
    // The bonus-life notice goes with the tier alone: Truck and Tank show it, and Sport must hide
    // it again after they did.
    for (auto [tier, bonus] : {std::pair{Tier::Truck, true}, {Tier::Tank, true}, {Tier::Sport, false}}) {
        gui->CarLocked(false, true, "0", tier);
        EXPECT_EQ(shown(gui->oneBonusLifeLbl), bonus) << int(tier);
    }
    // With true as the second argument the tier's name comes in Russian.
    EXPECT_EQ(CarLocked::TierName(Tier::Offroad, true), "Вездеход");
}

TEST_F(GarageTest, ThePartChoiceBarAnswersOnlyInItsMode) {
    open();
    // The part-choice mode is not on yet, so this call must not bring up the panel.
    gui->ShowSelectTuneLbl();
    EXPECT_FALSE(shown(gui->selectTunePanel));
    gui->SwitchMode(Mode::selectTuneMode);
    EXPECT_TRUE(shown(gui->selectTunePanel) && shown(gui->lblSelectTune));
    // The label, the buy button and the select button share one place: showing one has to hide the
    // others.
    gui->ShowBuyTuneBtn();
    EXPECT_TRUE(shown(gui->btnBuyTune));
    EXPECT_FALSE(shown(gui->lblSelectTune) || shown(gui->btnSelectTune));
    gui->ShowSelectTuneBtn();
    EXPECT_TRUE(shown(gui->btnSelectTune));
    EXPECT_FALSE(shown(gui->btnBuyTune));
    gui->SwitchMode(Mode::carMode);  // every switch clears the mode
    EXPECT_FALSE(gui->selectTuneMode);
}

TEST_F(GarageTest, UpgradeDialogsWriteOnlyTheirOwnPriceChild) {
    open();
    engine::GameObject& dialog = *gui->dialogUpgradeBraking;
    // A "Price" deeper down is someone else's.
    engine::GameObject* deep = world_->createGameObject("Price", dialog.transform().child(0));
    engine::Text* deepText = deep->addComponent<engine::Text>();
    deepText->text = "keep";
    // The dialog now holds two objects named "Price", its direct child and the one added a level
    // below. A search through the whole subtree could write to the wrong one.
    gui->ShowDialogUpgradeBraking("1500");
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_EQ(dialog.transform().find("Price")->gameObject().getComponent<engine::Text>()->text, "1500");
    EXPECT_EQ(deepText->text, "keep");
    // Without one the dialog still opens.
    gui->dialogUpgradedToMax->setActive(false);
    gui->ShowDialogUpgradeAcceleration("1");
    EXPECT_TRUE(gui->dialogUpgradeAcceleration->activeSelf());
}

TEST_F(GarageTest, PanelVariantsFollowTheUnitCountAndIgnoreOthers) {
    open();
    gui->SetCarModePanelUnits(3);
    EXPECT_TRUE(shown(gui->carModePanel3Unit));
    gui->SetCarModePanelUnits(1);  // no variant: the previous stays
    EXPECT_TRUE(shown(gui->carModePanel3Unit));
    EXPECT_FALSE(shown(gui->carModePanel2Unit) || shown(gui->carModePanel0Unit));
    // Zero is a variant of its own and not a request for no panel, so it replaces the one for
    // three units.
    gui->SetCarModePanelUnits(0);
    EXPECT_TRUE(shown(gui->carModePanel0Unit));
    EXPECT_FALSE(shown(gui->carModePanel3Unit));
    // The two sets differ: 1 has a panel here but none among the car mode panels, while 4 has none
    // here and leaves the panel for 1 up.
    gui->SetTuningModePanelUnits(1);
    EXPECT_TRUE(shown(gui->tuningModePanel1Unit));
    EXPECT_FALSE(shown(gui->tuningModePanel0Unit));
    gui->SetTuningModePanelUnits(4);
    EXPECT_TRUE(shown(gui->tuningModePanel1Unit));
}

TEST_F(GarageTest, TheBackKeyClosesADialogFirstThenActsAsBack) {
    open();
    // Config mode gives Back somewhere to go, so a press that did two things at once would show up
    // as car mode.
    ctrl->OnBtnConfigMode();
    gui->ShowDialogNoMoney();
    world_->input().pressed[size_t(engine::Key::Back)] = true;
    frames(1);
    EXPECT_FALSE(shown(gui->dialogNoMoney));
    EXPECT_EQ(ctrl->mode, Mode::configMode);
    // The key is set again for a second press; with no dialog left open it now leaves config mode.
    world_->input().pressed[size_t(engine::Key::Back)] = true;
    frames(1);
    EXPECT_EQ(ctrl->mode, Mode::carMode);
}

} // namespace
} // namespace game::testing
