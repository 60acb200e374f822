// The game's side of a player script: the race's controls handed to the autopilot and taken
// back, and keys held by a script reaching the car.
#include "engine/scene/world.h"
#include "game/app_setup.h"
#include "game/progress/pref_keys.h"
#include "game/race/player_car.h"
#include "tests/support/game_binary.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A run in a folder of its own (the data folder is locked by the running game).
test_support::GameRun runGameIn(const std::string& dir, const std::string& args) {
    std::filesystem::create_directories(dir);
    return test_support::runGame(dir, args);
}

std::string summary(const std::string& out) {
    const size_t at = out.rfind("run: ");
    return at == std::string::npos ? std::string("(no summary)") : out.substr(at);
}

class ScriptedRaceTest : public test_support::SandboxTest {
protected:
    ScriptedRaceTest() : SandboxTest("scripted-race") {}

    // Plays `script` in a fresh free ride with the game's run hooks; the distance driven.
    double drive(const std::string& script) {
        engine::Prefs::setInt(game::prefkeys::GameMode, 1);
        const engine::RunHooks hooks = game::makeRunHooks(game::LaunchOptions{}, engine::RunOptions{});
        test_support::ScriptWorld run;
        run.hooks.autopilot = hooks.autopilot;
        run.beforeFrame = hooks.beforeFrame;
        EXPECT_TRUE(run.play("universal4", script));
        held = run.world().input().held;
        engine::GameObject* player = run.world().findWithTag("Player");
        return player ? player->getComponent<game::PlayerCar>()->GetTotalDistance() : -1;
    }
    std::array<bool, size_t(engine::Key::Count)> held{};
};

TEST_F(ScriptedRaceTest, AutopilotAndHeldKeysDriveTheCar) {
    const double idle = drive("wait 4");
    const double throttle = drive("hold Up 4");
    const double piloted = drive("autopilot on\nwait 4");
    EXPECT_GT(throttle, idle + 10) << "the held throttle key reached the car";
    EXPECT_GT(piloted, idle + 10) << "the autopilot drove";

    drive("autopilot on\nwait 2\nautopilot off");
    for (size_t k = 0; k < held.size(); ++k) EXPECT_FALSE(held[k]) << "key " << k << " still held after autopilot off";
}

TEST(ScriptedRun, AutopilotOnForTenSecondsIsTheAutopilotRun) {
    // The same seed: a script that hands the car over at once drives the very run that
    // --autopilot does, frame for frame, and ends with the same summary line.
    const std::string dir = test_support::makeTempDir("scripted-run");
    ASSERT_FALSE(dir.empty());
    test_support::writeBytes(dir + "/pilot.txt", "autopilot on\nwait 10\n");
    const std::string race = "--scene universal4 --mode 1 --level 0 --direction 2 --car 0 --seed 7 ";
    const test_support::GameRun flag = runGameIn(dir + "/a", race + "--autopilot --seconds 10");
    const test_support::GameRun script = runGameIn(dir + "/b", race + "--script " + dir + "/pilot.txt");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(flag.status, 0) << flag.err;
    EXPECT_EQ(script.status, 0) << script.err;
    const std::string line = summary(flag.out);
    EXPECT_NE(line.find(" frames=600 "), std::string::npos) << line;
    EXPECT_EQ(summary(script.out), line);
}

} // namespace
