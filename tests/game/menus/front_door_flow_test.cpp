// A new player through the front door, by player script on the real scenes: the logo, the
// menu and its options, then the selection into the race.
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
    ASSERT_TRUE(run.play("logo", R"(
        expect-scene logo
        wait-scene garage2 6
        expect-active Menu
        press OnBtnOptions
        press OnBtnControl 1
        press OnBtnBack
        expect-pref ControlType 1
        expect-pref SoundVolume 0.8
        expect-active Menu
    )"));
    engine::Prefs::setInt(prefkeys::Learned, 1);
    engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, 21);   // the tank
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

} // namespace
} // namespace game
