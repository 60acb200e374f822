// A new player through the front door, by player script on the real scenes: the logo, the
// menu and its options, then the selection into the race.
#include "engine/core/local_time.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class FrontDoorFlowTest : public test_support::SandboxTest {
protected:
    FrontDoorFlowTest() : SandboxTest("front-door") {}
};

TEST_F(FrontDoorFlowTest, LogoMenuOptionsThenModeRoadAndDirectionIntoTheRace) {
    test_support::ScriptWorld run;
    // Starts with no stored time and an empty wallet, so the bonus panel has to be taken before
    // the menu is reached. The sound volume of 0.8 was never set by the script: it is the default,
    // stored by leaving the options with back.
    ASSERT_TRUE(run.play("logo", R"(
        expect-scene logo
        wait-scene garage2 6
        press TakeDailyBonus
        expect-active Menu
        press OnBtnOptions
        press OnBtnControl 1
        press OnBtnBack
        expect-pref ControlType 1
        expect-pref SoundVolume 0.8
        expect-active Menu
    )"));
    // Set between the two plays, since the second one starts directly in the selection and reads
    // its state from the preferences.
    engine::Prefs::setInt(prefkeys::Learned, 1);
    engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, 21);   // the tank
    // Level 1 is chosen, undone with back and replaced by level 0, so the stored GameLevel shows
    // that the last choice counts. The direction is the final step: it hides the back button and
    // starts the race scene.
    ASSERT_TRUE(run.play("select", R"(
        wait 0.1
        expect-active Canvas/SelectMode/Strip/Mode1/Lock
        press OnBtnRight
        press OnBtnRight
        press OnBtnMode 5
        press OnBtnLevel 1
        press OnBtnBack
        press OnBtnLevel 0
        press OnBtnDirection 2
        expect-inactive Canvas/BtnBack
        wait-scene universal4 5
        expect-pref GameMode 5
        expect-pref GameLevel 0
        expect-pref GameDirection 2
    )"));
}

TEST_F(FrontDoorFlowTest, FirstLaunchTakesTheBonusThenTheGarageSendsANewPlayerToTheTutorial) {
    test_support::ScriptWorld run;
    // Learned is not set here, which is what turns the garage's forward button toward the tutorial
    // instead of the selection.
    ASSERT_TRUE(run.play("logo", R"(
        wait-scene garage2 6
        expect-active DailyBonus
        expect-active MoneyCar
        press TakeDailyBonus
        expect-inactive DailyBonus
        expect-pref PlayerMoney 1000
        press OnBtnPlay
        wait 0.3
        press OnBtnFrwd
        wait-scene tutorial 5
        expect-pref GameMode 0
    )"));
}

TEST_F(FrontDoorFlowTest, AReturningPlayerWhoseLastBonusWasYesterdayGetsItAndGoesOnToTheSelection) {
    namespace lt = engine::local_time;
    // Twenty-six hours is two past the 24-hour line, so the offer is due by the real clock without
    // replacing it.
    engine::Prefs::setString(prefkeys::LastPlayTime, lt::format(lt::addSeconds(lt::now(), -26 * 3600)));
    engine::Prefs::setInt(prefkeys::Learned, 1);
    test_support::ScriptWorld run;
    // Escape on the bonus panel takes the bonus rather than dismissing it: the wallet goes from
    // empty to 1000. With Learned set, the same garage button now leads to the selection.
    ASSERT_TRUE(run.play("garage2", R"(
        wait 0.1
        expect-active DailyBonus
        key Escape
        expect-inactive DailyBonus
        expect-pref PlayerMoney 1000
        press OnBtnPlay
        wait 0.3
        press OnBtnFrwd
        wait-scene select 5
        press OnBtnMode 3
        press OnBtnLevel 1
        press OnBtnDirection 0
        wait-scene universal4 5
        expect-pref GameMode 3
    )"));
    const std::string stored = engine::Prefs::getString(prefkeys::LastPlayTime);
    // Checked fatally because the next line dereferences the parsed value.
    ASSERT_TRUE(lt::parse(stored)) << stored;
    // An hour leaves ample room for the run itself, yet is far below the 26 hours stored at the
    // start.
    EXPECT_LT(lt::secondsBetween(*lt::parse(stored), lt::now()), 3600);   // moved to today
    // Back from the race the same day: no second bonus.
    ASSERT_TRUE(run.play("garage2", R"(
        wait 0.1
        expect-inactive DailyBonus
        expect-pref PlayerMoney 1000
    )"));
}

} // namespace
} // namespace game
