// A whole run in the race scene that ends by crashing: a driver who holds the throttle and
// steers into the oncoming traffic. Afterwards the wallet holds exactly what the run-over
// panel says was earned, and the score file holds the run's score as the new best, signed.
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/progress/player_money.h"
#include "game/progress/pref_keys.h"
#include "game/progress/record_text.h"
#include "game/progress/scores_xml.h"
#include "game/progress/utilities.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace game {
namespace {

// Holds the throttle and steers at the nearest traffic car ahead.
void driveIntoTraffic(engine::World& world) {
    auto& held = world.input().held;
    held[size_t(engine::Key::Up)] = true;
    held[size_t(engine::Key::Left)] = held[size_t(engine::Key::Right)] = false;
    engine::GameObject* player = world.findWithTag("Player");
    if (!player) return;
    const engine::Vec3 self = player->transform().position();
    float nearest = 1e9f, targetX = self.x;
    for (engine::GameObject* car : world.findGameObjectsWithTag("TrafficCar")) {
        const engine::Vec3 p = car->transform().position();
        if (p.z > self.z && p.z - self.z < nearest) {
            nearest = p.z - self.z;
            targetX = p.x;
        }
    }
    if (targetX < self.x - 0.2f) held[size_t(engine::Key::Left)] = true;
    if (targetX > self.x + 0.2f) held[size_t(engine::Key::Right)] = true;
}

TEST(ScoresRun, ACrashedRunPaysWhatThePanelShowsAndStoresTheNewBest) {
    char pattern[] = "/tmp/oncoming-scores-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    engine::log::setQuiet(true);
    engine::files::setDataDir(dir + "/data");
    ASSERT_TRUE(engine::Prefs::open(dir + "/prefs.db"));

    // A wallet and a best score from earlier runs.
    constexpr int kLevel = 0, kMode = 1, kDirection = 2;
    PlayerMoney before;
    before.AddPlayerMoney(500);
    {
        ScoresXml records;
        records.LoadOrCreate();
        ASSERT_TRUE(records.SaveScore(kLevel, kMode, kDirection, 10.0f));
    }
    engine::Prefs::setInt(prefkeys::GameMode, kMode);
    engine::Prefs::setInt(prefkeys::GameLevel, kLevel);
    engine::Prefs::setInt(prefkeys::GameDirection, kDirection);
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, 0);

    {
        engine::World world;
        ASSERT_TRUE(world.loadSceneNow("universal4"));
        engine::GameObject* main = world.findWithTag("MAIN");
        ASSERT_TRUE(main);
        auto* game = main->getComponent<GameController2>();
        auto* gui = main->getComponent<GUIController>();
        ASSERT_TRUE(game && gui);

        int frames = 0;
        for (; frames < 60 * 120 && !game->isGameOver; ++frames) {
            driveIntoTraffic(world);
            world.frame(1.0f / 60);
        }
        ASSERT_TRUE(game->isGameOver) << "no crash in two minutes";
        // The run-over panel stays up while the frames go on; nothing is paid twice.
        for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);

        Scores* scores = Scores::Instance.get();
        ASSERT_TRUE(scores);
        ASSERT_TRUE(gui->playerLoseGUI && gui->playerLoseGUI->activeInHierarchy());
        ASSERT_TRUE(gui->yourCash && gui->yourScores && gui->totalDistance);
        const int shown = std::stoi(gui->yourCash->text);
        EXPECT_GT(shown, 0);
        EXPECT_EQ(shown, scores->totalCash);
        EXPECT_EQ(engine::Prefs::getInt(prefkeys::PlayerMoney, 0), 500 + shown);
        EXPECT_EQ(gui->yourScores->text, std::to_string(std::lround(scores->score)));
        EXPECT_GT(scores->score, 10.0f);
        ASSERT_TRUE(gui->highscoreLabel);
        EXPECT_TRUE(gui->highscoreLabel->activeSelf());

        // Read back as the next scene would: the check value matches, so the best is not reset.
        ScoresXml records;
        records.LoadOrCreate();
        EXPECT_EQ(records.LoadScore(kLevel, kMode, kDirection), scores->score);
        std::ifstream in(dir + "/data/Scores.xml");
        std::stringstream file;
        file << in.rdbuf();
        EXPECT_NE(file.str().find(Utilities::Md5Sum(record_text::ScoreHashText(scores->score))), std::string::npos);

        PlayerMoney after;
        after.LoadMoney();
        EXPECT_EQ(after.playerMoney, 500 + shown) << "the wallet's check value must match too";
        world.loadSceneNow("fixture");
    }

    engine::Prefs::close();
    engine::log::setQuiet(false);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace game
