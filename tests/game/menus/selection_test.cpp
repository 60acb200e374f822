// The selection scene as committed: the modes each car may choose, the best scores on the
// buttons, the back steps, the mode strip, and the race loading 3 s after the last choice.
#include "engine/scene/loader.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/car_roster.h"
#include "game/core/game_types.h"
#include "game/menus/select_gui_level_ctrl.h"
#include "game/menus/select_level_ctrl.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml.h"
#include "game/race/game_controller2.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// Opens the select scene in a world of its own, calls the controller's button handlers directly
// and steps time in frames of 1/60 s, then checks panels, labels, stored preferences and the
// active scene. Preferences and score records are written before enter(), so that the scene starts
// from them. Once a test has moved on to another scene, it reads only the world and the
// preferences, because the controller and its GUI belonged to the scene left behind.
constexpr float kFrame = 1.0f / 60.0f;

class SelectionTest : public test_support::SandboxTest {
protected:
    SelectionTest() : SandboxTest("select") {}
    void SetUp() override {
        SandboxTest::SetUp();
        // Without this, templates cached by an earlier test could be used again in this one.
        engine::loader::clearTemplateCache();
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the sandbox still stands.
        world_.reset();
        SandboxTest::TearDown();
    }
    // Replaces any earlier world, so one test can enter the scene again with other preferences, as
    // the loop over the cars does.
    void enter() {
        world_ = std::make_unique<engine::World>();
        ASSERT_TRUE(world_->loadSceneNow("select"));
        world_->frame(kFrame);
        engine::GameObject* main = world_->findWithTag("MAIN");
        ASSERT_TRUE(main);
        ctrl_ = main->getComponent<SelectLevelCtrl>();
        gui_ = main->getComponent<SelectGuiLevelCtrl>();
        ASSERT_TRUE(ctrl_ && gui_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->frame(kFrame);
    }
    // An unset reference counts as hidden. Only the object's own flag is read, so an inactive
    // parent goes unnoticed.
    static bool shown(const engine::Ref<engine::GameObject>& p) { return p.get() && p.get()->activeSelf(); }
    static std::vector<std::string> texts(const std::vector<engine::Ref<engine::Text>>& labels) {
        std::vector<std::string> out;
        // The marker keeps a missing label apart from one with empty text, which the score checks
        // expect where there is no record.
        for (auto& l : labels) out.push_back(l.get() ? l.get()->text : "<none>");
        return out;
    }
    // Which of the six mode buttons (free ride .. retro) can be pressed.
    std::vector<bool> usableModes() {
        std::vector<bool> out;
        // Modes count from 1 but the result from 0, so index 4 is mode 5, the tank. A button that
        // is not found counts as unusable.
        for (int mode = 1; mode <= 6; ++mode) {
            engine::GameObject* b = world_->find("Canvas/SelectMode/Strip/Mode" + std::to_string(mode));
            out.push_back(b && b->getComponent<engine::Button>()->interactable);
        }
        return out;
    }

    std::unique_ptr<engine::World> world_;
    // Both pointers are borrowed from the scene in world_ and end with it; enter() fetches them
    // anew.
    SelectLevelCtrl* ctrl_ = nullptr;
    SelectGuiLevelCtrl* gui_ = nullptr;
};

TEST_F(SelectionTest, TheCarDecidesWhichModesCanBeChosen) {
    using V = std::vector<bool>;
    const V ordinary{true, true, true, true, false, false};
    const V retro{true, true, true, true, false, true};
    const V tank{false, false, false, false, true, false};
    struct Case { int car; V want; };   // car -1: no key stored
    for (const Case& c : {Case{-1, ordinary}, Case{0, ordinary}, Case{5, ordinary}, Case{7, ordinary},
                          Case{20, retro}, Case{31, retro}, Case{32, retro}, Case{21, tank}}) {
        SCOPED_TRACE(c.car);
        // Clears what the previous case stored, so that car -1 really runs without a key.
        engine::Prefs::deleteAll();
        if (c.car >= 0) engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, c.car);
        enter();
        EXPECT_EQ(usableModes(), c.want);
        // A lock must show exactly when its button is unusable: car 21 hides the tank lock and
        // shows the other two.
        EXPECT_EQ(shown(gui_->lockTankMode), !c.want[4]);
        EXPECT_EQ(shown(gui_->lockRetroMode), !c.want[5]);
        EXPECT_EQ(shown(gui_->lockFreeRideMode), !c.want[0]);
    }
}

TEST_F(SelectionTest, AModeTheCarDoesNotDriveNeverReachesTheRace) {
    // Through the selection: a bound button that slipped past its lock is refused.
    engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, Constants::VEHICLE_TANK);
    engine::Prefs::setInt(prefkeys::GameMode, Constants::FREE_RIDE_MODE);
    enter();
    ctrl_->OnBtnMode(Constants::FREE_RIDE_MODE);
    // The window tells the refusal: the stored mode was free ride already and would look the same
    // had the press been accepted.
    EXPECT_EQ(ctrl_->curWindow, SelectLevelCtrl::Window::mode);
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameMode), Constants::FREE_RIDE_MODE);

    // A free ride kept from an older run, now with the tank: the race drives the tank mode.
    int tankPosition = -1;
    // SelectedCarIndex holds a position in the roster, not the realCarIndex, so the tank's
    // position is searched for.
    for (size_t i = 0; i < kCarRoster.size(); ++i)
        if (kCarRoster[i].realCarIndex == Constants::VEHICLE_TANK) tankPosition = int(i);
    ASSERT_GE(tankPosition, 0);
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, tankPosition);
    ASSERT_TRUE(world_->loadSceneNow("universal4"));
    auto* race = world_->findWithTag("MAIN")->getComponent<GameController2>();
    ASSERT_TRUE(race);
    EXPECT_EQ(race->curGameMode, Constants::TANK_MODE);
}

TEST_F(SelectionTest, ButtonsShowTheBestScoreTheyLeadTo) {
    {
        ScoresXml records;
        records.LoadOrCreate();
        ASSERT_TRUE(records.SaveScore(0, 1, 2, 1234.6f));   // city, free ride, both oncoming
        ASSERT_TRUE(records.SaveScore(1, 1, 0, 99.4f));     // sport road, free ride, one way
        ASSERT_TRUE(records.SaveScore(1, 3, 3, 500.0f));    // sport road, night, right
    }
    enter();
    // Each mode shows its best over all roads and directions, rounded: free ride has 1234.6 and
    // 99.4, giving 1235.
    EXPECT_EQ(texts(gui_->scoreMode), (std::vector<std::string>{"1235", "", "500", "", "", ""}));
    ctrl_->OnBtnMode(1);
    EXPECT_TRUE(shown(gui_->selectLevelGui));
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameMode), 1);
    // Only the chosen mode counts now: the sport road shows 99 from 99.4, not the 500 driven at
    // night.
    EXPECT_EQ(texts(gui_->scoreLevel), (std::vector<std::string>{"1235", "99"}));
    ctrl_->OnBtnLevel(0);
    EXPECT_TRUE(shown(gui_->selectDirectionGui));
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameLevel), 0);
    EXPECT_EQ(texts(gui_->scoreLane), (std::vector<std::string>{"", "", "1235", ""}));
}

TEST_F(SelectionTest, BackStepsBackOneScreenAndFromTheModesLeavesForTheGarage) {
    enter();
    ctrl_->OnBtnMode(3);
    ctrl_->OnBtnLevel(1);
    world_->input().pressed[size_t(engine::Key::Back)] = true;   // the back key does as the button
    frames(1);
    // Ends the key press, so the frame run further down does not take it for another step back.
    world_->input().beginFrame();
    EXPECT_EQ(ctrl_->curWindow, SelectLevelCtrl::Window::level);
    EXPECT_TRUE(shown(gui_->selectLevelGui));
    EXPECT_FALSE(shown(gui_->selectDirectionGui));
    ctrl_->OnBtnBack();
    EXPECT_EQ(ctrl_->curWindow, SelectLevelCtrl::Window::mode);
    EXPECT_TRUE(shown(gui_->selectModeGui));
    // The choices made stay stored.
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameMode), 3);
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameLevel), 1);
    ctrl_->OnBtnBack();
    EXPECT_TRUE(shown(gui_->loadingGui2));
    frames(1);
    EXPECT_EQ(world_->activeSceneName(), "garage2");
}

TEST_F(SelectionTest, TheRaceLoadsThreeSecondsAfterTheLastChoiceWithNothingElseTaken) {
    enter();
    ctrl_->OnBtnMode(2);
    ctrl_->OnBtnLevel(1);
    ctrl_->OnBtnDirection(3);
    EXPECT_TRUE(shown(gui_->loadingGui));
    EXPECT_FALSE(shown(gui_->btnBack));
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameDirection), 3);
    // These presses come while the race is loading and must change nothing. Their values differ
    // from the first choices, so one that got through would show in the stored 2, 1 and 3 checked
    // at the end.
    ctrl_->OnBtnBack();
    ctrl_->OnBtnMode(1);
    ctrl_->OnBtnLevel(0);
    ctrl_->OnBtnDirection(0);
    EXPECT_EQ(ctrl_->curWindow, SelectLevelCtrl::Window::loading);
    EXPECT_EQ(gui_->countdown.get()->text, "3");
    // About 174 frames; with some 0.1 s left the countdown still reads 1, so it rounds up.
    frames(int(2.9f / kFrame));
    EXPECT_EQ(world_->activeSceneName(), "select");
    EXPECT_EQ(gui_->countdown.get()->text, "1");
    // About 12 more frames bring the total to some 3.1 s, just past the delay.
    frames(int(0.2f / kFrame));
    EXPECT_EQ(world_->activeSceneName(), "universal4");
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameMode), 2);
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameLevel), 1);
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameDirection), 3);
}

TEST_F(SelectionTest, TheModeStripScrollsTwoStepsEachWay) {
    enter();
    engine::Transform& strip = gui_->sliderPanel.get()->transform();
    strip.setLocalPosition({0, 0, 0});
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        ctrl_->OnBtnLeft();
        xs.push_back(strip.localPosition().x);
    }
    // Each press moves the strip by 160 and it stops at 320, so the third press changes nothing.
    EXPECT_EQ(xs, (std::vector<float>{160, 320, 320}));
    xs.clear();
    for (int i = 0; i < 5; ++i) {
        ctrl_->OnBtnRight();
        xs.push_back(strip.localPosition().x);
    }
    // From 320, four presses reach the other end at -320 and the fifth is held there.
    EXPECT_EQ(xs, (std::vector<float>{160, 0, -160, -320, -320}));
}

} // namespace
} // namespace game
