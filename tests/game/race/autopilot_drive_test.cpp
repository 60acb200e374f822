// Every car template driven by the autopilot through the race scene in every direction: the car
// moves, the HUD shows its speed, the distance adds up, it keeps clear of the traffic, and the
// run ends cleanly. The same run
// through the command line ends with the one summary line.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/race/autopilot.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"
#include "game/progress/pref_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace game {
namespace {

class AutopilotDrive : public ::testing::TestWithParam<int> {
protected:
    std::string dir;
    int runs = 0;
    void SetUp() override {
        char pattern[] = "/tmp/oncoming-drive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::log::setQuiet(true);
        fresh();
    }
    void TearDown() override {
        engine::Prefs::close();
        engine::log::setQuiet(false);
        std::filesystem::remove_all(dir);
    }
    // A fresh player's progress for every run: nothing one run earned changes the next.
    void fresh() {
        engine::Prefs::close();
        const std::string run = dir + "/run" + std::to_string(runs++);
        engine::files::setDataDir(run + "/data");
        ASSERT_TRUE(engine::Prefs::open(run + "/prefs.db"));
    }
};

// Every car in every direction: a minute with all traffic going its way, half a minute each
// with oncoming traffic on one half or on both. Each car moves, shows its speed and covers the
// distance; all but the odd one keep clear of the traffic (a run lost ends on its panel); with
// all traffic oncoming most of them still score; with all of it going its way it is above 60 km/h
// most of the time.
TEST_P(AutopilotDrive, EveryCarDrivesThroughTraffic) {
    const int direction = GetParam();
    const int seconds = direction == 0 ? 60 : 30;
    int cars = 0, keptClear = 0, scored = 0;
    float fastShare = 0;  // of the run the speed read-out showed above 60 km/h, summed over cars
    for (int carIndex = 0;; ++carIndex) {
        fresh();
        engine::Random::seed(uint64_t(carIndex) + 1);  // the same traffic every run
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        engine::Prefs::setInt(prefkeys::GameDirection, direction);
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, carIndex);
        engine::World world;
        ASSERT_TRUE(world.loadSceneNow("universal4"));
        auto* main = world.findWithTag("MAIN");
        ASSERT_TRUE(main);
        auto* game = main->getComponent<GameController2>();
        ASSERT_TRUE(game);
        if (carIndex >= int(game->carPrefabName.size())) break;
        SCOPED_TRACE(game->carPrefabName[size_t(carIndex)]);

        Autopilot pilot;
        float topSpeed = 0;
        PlayerCar* car = nullptr;
        for (int frame = 0; frame < 60 * seconds && !game->isGameOver; ++frame) {
            pilot.drive(world);
            world.frame(1.0f / 60);
            if (!car)
                if (auto* p = world.findWithTag("Player")) car = p->getComponent<PlayerCar>();
            if (car) topSpeed = std::max(topSpeed, car->GetCurrentSpeed());
            if (car && car->GetCurrentSpeed() > 60) fastShare += 1.0f / (60.0f * float(seconds));
        }
        ASSERT_TRUE(car);
        ++cars;
        EXPECT_GT(topSpeed, direction == 0 ? 60 : 30) << "km/h";
        EXPECT_GT(car->GetTotalDistance(), direction == 0 ? 150 : 100) << "metres";
        auto* gui = main->getComponent<GUIController>();
        ASSERT_TRUE(gui && gui->speedometr);
        EXPECT_FALSE(gui->speedometr->text.empty());
        ASSERT_TRUE(Scores::Instance);
        // Every kind of point needs more than 60 km/h.
        if (Scores::Instance->GetScore() > 0) ++scored;
        if (!game->isGameOver) ++keptClear;
        else EXPECT_TRUE(gui->playerLoseGUI->activeSelf()) << "a run lost to traffic ends on its panel";
        world.loadSceneNow("fixture");  // leaving the race ends its sequences and objects cleanly
    }
    EXPECT_EQ(cars, 12);
    // With all traffic driving its way there is nothing it cannot keep clear of.
    EXPECT_GE(keptClear, direction == 0 ? cars : cars - 1) << "cars that kept clear of the traffic, of " << cars;
    // With all traffic oncoming it still drives fast enough to score, most cars in half a minute.
    if (direction == 2) {
        EXPECT_GE(scored, cars * 2 / 3) << "cars that scored, of " << cars;
    }
    // With all traffic going its way it gets past the slower cars: above 60 km/h for most of
    // the minute, start included.
    if (direction == 0) {
        EXPECT_GT(fastShare / float(cars), 0.68f) << "share of the minute above 60 km/h, on average over the cars";
    }
}

INSTANTIATE_TEST_SUITE_P(Race, AutopilotDrive, ::testing::Range(0, 4));

// In the tank mode it drives through the supply crates and fires the loaded shell at the
// traffic in its lane, as a player would with the fire button.
TEST_F(AutopilotDrive, TankPicksUpShellsAndShootsTraffic) {
    engine::Random::seed(1);
    engine::Prefs::setInt(prefkeys::GameMode, 5);
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, 10);
    engine::Prefs::setInt(prefkeys::GameDirection, 0);
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    auto* game = world.findWithTag("MAIN")->getComponent<GameController2>();
    ASSERT_TRUE(game);
    Autopilot pilot;
    for (int frame = 0; frame < 60 * 60 && !game->isGameOver; ++frame) {
        pilot.drive(world);
        world.frame(1.0f / 60);
    }
    ASSERT_TRUE(Scores::Instance);
    EXPECT_GE(pilot.shotsFired(), 2);
    EXPECT_GE(Scores::Instance->destroyedTraffic, 1);
    EXPECT_LE(Scores::Instance->destroyedTraffic, pilot.shotsFired()) << "one car per shell at most";
    world.loadSceneNow("fixture");
}

TEST(HeadlessRun, EndsWithExactlyOneSummaryLine) {
    char pattern[] = "/tmp/oncoming-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + ONCOMING_BINARY +
                            " --headless --scene universal4 --seconds 10 --seed 1 --autopilot --mode 1 --car 3"
                            " --data-dir " + dir + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::array<char, 512> buf;
    while (fgets(buf.data(), int(buf.size()), pipe)) out += buf.data();
    const int status = pclose(pipe);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0);

    const std::regex line(R"(run: mode=1 level=0 direction=\d car=3 seconds=10\.\d+ frames=\d+ distance=([\d.]+) )"
                          R"(score=\d+ money=\d+ wallet=-?\d+ best=\d+ lives=\d+ over=(yes|no) above60=([\d.]+) scene=universal4\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    const double distance = std::stod(m[1]), fast = std::stod(m[3]);
    EXPECT_GT(distance, 50);
    // Under way within the ten seconds, and never more time above 60 km/h than that speed covers.
    EXPECT_GT(fast, 0.5);
    EXPECT_LE(fast * 60 / 3.6, distance + 1);
    EXPECT_EQ(out.find("run: "), out.rfind("run: ")) << "exactly one summary line";
}

} // namespace
} // namespace game
