// A first start plays the tutorial to its end through the real input path: from the menu into
// the garage, play without "Learned" opens the tutorial, its three steps, the free drive and the
// button back to the garage, which stores "Learned".
#include "engine/storage/prefs.h"
#include "game/app_setup.h"
#include "game/modes/tutorial.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

// The tutorial scene is the race scene plus the tutorial: a change to either generator needs it
// written again.
TEST(TutorialSceneAssets, CommittedSceneIsWhatTheGeneratorWrites) {
    const std::string out = test_support::makeTempDir("tutorial-gen");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_tutorial_scene.py", out));
    EXPECT_EQ(test_support::readBytes(out + "/scenes/tutorial.json"),
              test_support::readBytes(std::string(ONCOMING_ASSETS_DIR) + "/scenes/tutorial.json"))
        << "scenes/tutorial.json is stale: run tools/gen_tutorial_scene.py and commit the output";
    std::filesystem::remove_all(out);
}

class TutorialFlowTest : public test_support::SandboxTest {
protected:
    TutorialFlowTest() : SandboxTest("tutorial-flow") {}
};

TEST_F(TutorialFlowTest, AFirstStartPlaysTheTutorialToItsEndAndArrivesInTheGarageLearned) {
    test_support::ScriptWorld run;
    const engine::RunHooks hooks = game::makeRunHooks(game::LaunchOptions{}, engine::RunOptions{});
    run.hooks.autopilot = hooks.autopilot;
    run.beforeFrame = hooks.beforeFrame;
    ASSERT_TRUE(run.play("garage2", R"(
        wait-scene garage2
        press TakeDailyBonus
        press OnBtnPlay
        wait 0.5
        press OnBtnFrwd
        wait-scene tutorial
        expect-pref Learned absent
        # the greeting, then the accelerate hint with the game frozen
        wait 2
        expect-active Tutorial/Hints/Hint0
        wait 1.6
        expect-active Tutorial/Hints/Hint1
        expect-active Tutorial/Hints/Hint1/ForKeys
        expect-active Tutorial/ArrowRight
        hold Up 0.3
        expect-active Tutorial/Rewards/Reward0
        wait 3.2
        expect-active Tutorial/Hints/Hint2
        hold Down 0.3
        wait 4.2
        expect-active Tutorial/Hints/Hint3
        hold Left 0.2
        expect-active Tutorial/Rewards/Reward2
        # free driving in traffic, then the closing screen
        autopilot on
        wait 31
        expect-active Tutorial/Hints/Hint4
        press OnBtnToGarage
        wait-scene garage2
        expect-pref Learned 1
    )")) << run.error();
}

// The pause panel over a step that holds the game still: the controls answer nothing behind
// it, and CONTINUE gives back the freeze, not a running game.
TEST_F(TutorialFlowTest, ThePausePanelNeitherLiftsAFreezeNorAnswersAStep) {
    engine::Prefs::setInt("GameMode", 0);
    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("tutorial", R"(
        wait 3.6
        expect-active Tutorial/Hints/Hint1
        press OnBtnPause
        wait-active PauseCanvas/Pause 1
        hold Up 0.3
        press OnBtnContinue
        expect-inactive PauseCanvas/Pause
        wait 1
        expect-active Tutorial/Hints/Hint1
        expect-inactive Tutorial/Rewards/Reward0
    )")) << run.error();
    EXPECT_EQ(run.world().timeScale(), 0) << "still frozen at the accelerate hint";

    ASSERT_TRUE(run.play(R"(
        hold Up 0.3
        expect-active Tutorial/Rewards/Reward0
        wait 3.2
        hold Down 0.3
        wait 4.2
        expect-active Tutorial/Hints/Hint3
        key Escape
        wait-active PauseCanvas/Pause 1
        key Escape
        expect-inactive PauseCanvas/Pause
    )")) << run.error();
    EXPECT_FLOAT_EQ(run.world().timeScale(), game::Tutorial::kSteerTimeScale) << "the steering step all but stopped";
    ASSERT_TRUE(run.play(R"(
        hold Left 0.2
        expect-active Tutorial/Rewards/Reward2
    )")) << run.error();
    EXPECT_EQ(run.world().timeScale(), 1);
}

} // namespace
} // namespace game
