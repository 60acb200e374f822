// The committed race scene and its placeholder neighbours: what the generator writes, loading
// without a single error, and every reference of the HUD and the controller bound.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/race/camera_control.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/input_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace game {
namespace {

std::string repoRoot() {
    std::string assets = ONCOMING_ASSETS_DIR;
    return assets.substr(0, assets.rfind("/assets"));
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RaceSceneAssets, CommittedFilesAreWhatTheGeneratorWrites) {
    char pattern[] = "/tmp/oncoming-scene-gen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string out = pattern;
    const std::string cmd = "python3 " + repoRoot() + "/tools/gen_race_scene.py --out " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* file : {"scenes/universal4.json", "scenes/garage2.json", "scenes/logo.json",
                             "UI/FloatingMessage.json", "Sprites/BrokenGlass.png", "Sprites/BtnFire.png"}) {
        EXPECT_EQ(slurp(out + "/" + file), slurp(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
            << file << " is stale: run tools/gen_race_scene.py and commit the output";
    }
    std::filesystem::remove_all(out);
}

class RaceSceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/oncoming-scene-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::log::setQuiet(true);
        engine::files::setDataDir(dir_ + "/data");
        ASSERT_TRUE(engine::Prefs::open(dir_ + "/prefs.db"));
        engine::loader::clearTemplateCache();
    }
    void TearDown() override {
        engine::Prefs::close();
        engine::log::setQuiet(false);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(RaceSceneLoad, TheScenesLoadWithoutErrorsAndTheHudIsFullyWired) {
    for (const char* name : {"universal4", "garage2", "logo"}) {
        SCOPED_TRACE(name);
        engine::log::Capture log;
        auto data = engine::loader::loadScene(name);
        ASSERT_TRUE(data);
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("LOAD"), std::string::npos) << line;
    }

    engine::Prefs::setInt("GameMode", 1);
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    for (int i = 0; i < 5; ++i) world.frame(1.0f / 60);
    engine::GameObject* main = world.findWithTag("MAIN");
    ASSERT_TRUE(main);
    auto* ctrl = main->getComponent<GameController2>();
    auto* gui = main->getComponent<GUIController>();
    auto* input = main->getComponent<InputController>();
    ASSERT_TRUE(ctrl && gui && input);
    EXPECT_EQ(ctrl->gameModeName.size(), 7u);
    EXPECT_EQ(ctrl->carPrefabName.size(), 12u);
    EXPECT_TRUE(ctrl->curCar);
    EXPECT_TRUE(ctrl->cameraCtrl);
    EXPECT_TRUE(ctrl->soundPlayer);

    for (auto* panel : {&gui->canvas, &gui->msg, &gui->pauseGUI, &gui->gameGUI, &gui->controlsGUI,
                        &gui->playerLoseGUI, &gui->loading, &gui->highscoreLabel, &gui->highSpeedLabel,
                        &gui->opposingLaneLabel, &gui->brokenGlass})
        EXPECT_TRUE(*panel);
    EXPECT_EQ(gui->controlsGuiType.size(), 2u);
    for (auto* text : {&gui->scoreCounter, &gui->speedometr, &gui->distancemetr, &gui->highSpeed,
                       &gui->opposingLane, &gui->yourScores, &gui->totalDistance, &gui->totalHighSpeed,
                       &gui->totalOpposingLane, &gui->totalOvertakes, &gui->yourCash, &gui->cashDistance,
                       &gui->cashHighSpeed, &gui->cashOpposingLane, &gui->cashOvertakes})
        EXPECT_TRUE(*text);
    EXPECT_TRUE(input->accelButton && input->brakeButton && input->leftButton && input->rightButton);
    EXPECT_TRUE(world.find("BtnFire")) << "the tank mode looks the fire button up by name";
    EXPECT_FALSE(gui->pauseGUI->activeSelf());
    EXPECT_FALSE(gui->playerLoseGUI->activeSelf());
    EXPECT_FALSE(gui->brokenGlass->activeSelf());

    gui->ShowFloatingMessage("+100");
    world.frame(1.0f / 60);
    world.loadSceneNow("garage2");
    EXPECT_EQ(world.findWithTag("MAIN"), nullptr);
}

} // namespace
} // namespace game
