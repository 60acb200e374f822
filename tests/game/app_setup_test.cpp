// The game's side of a player script: the race's controls handed to the autopilot and taken
// back, and keys held by a script reaching the car.
#include "engine/scene/world.h"
#include "game/app_setup.h"
#include "game/progress/pref_keys.h"
#include "game/race/player_car.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
