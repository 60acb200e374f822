// The committed garage scene is what its generator writes, and the screen helpers it is built
// with keep the house rules.
#include "engine/scene/loader.h"
#include "game/garage/car_locked.h"
#include "game/garage/garage_controller2.h"
#include "game/garage/upgrades.h"
#include "game/race/game_controller2.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace game {
namespace {

// Compares the committed garage scene and car templates byte for byte with what the generators
// write into a temporary folder, so an edit made on one side alone fails. It then loads the garage
// and race scenes and checks that their car lists and the records of each pair of cars agree. The
// last test runs the Python checks of the shared generator helpers. No world is started: scenes
// and templates are examined as loaded.
TEST(GarageSceneAssets, CommittedSceneIsWhatTheGeneratorWrites) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("garage-gen");
    // An empty path would turn the file name below into one at the root of the disk.
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_garage_scene.py", out));
    const std::string file = "scenes/garage2.json";
    EXPECT_EQ(readBytes(out + "/" + file), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
        << file << " is stale: run tools/gen_garage_scene.py and commit the output";
    // Reached after a mismatch as well, because EXPECT_EQ does not end the test; a failed ASSERT
    // above would leave the folder behind.
    std::filesystem::remove_all(out);
}

TEST(GarageSceneAssets, CommittedCarTemplatesAreWhatTheGeneratorWrites) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("garage-cars");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_garage_cars.py", out));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(readBytes(entry.path().string()), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/Garage/" + name))
            << name << " is stale: run tools/gen_garage_cars.py and commit the output";
    }
    // The loop walks the generated files, so a generator that wrote nothing would pass it without
    // a single comparison. The count rules that out.
    EXPECT_EQ(files, 12);
    std::filesystem::remove_all(out);
}

// The garage's car index selects the race car: both lists must name the same cars in the same
// order, and each garage car must keep the identity and records of its race twin.
TEST(GarageSceneAssets, TheGarageListIsTheRaceListAndEachCarKeepsItsIdentity) {
    // Drops templates cached by earlier tests in the same process, so that the ones compared here
    // are loaded afresh.
    engine::loader::clearTemplateCache();
    auto garage = engine::loader::loadScene("garage2");
    auto race = engine::loader::loadScene("universal4");
    ASSERT_TRUE(garage && race);
    const GarageController2* g = garage->tree.root->getComponentInChildren<GarageController2>(true);
    const GameController2* r = race->tree.root->getComponentInChildren<GameController2>(true);
    ASSERT_TRUE(g && r);
    // An assertion and not an expectation, because the loop uses each garage name to find the race
    // template too.
    ASSERT_EQ(g->carsPrefabName, r->carPrefabName);
    for (const std::string& name : g->carsPrefabName) {
        SCOPED_TRACE(name);
        const auto* garageCar = engine::loader::templatePrototype("Garage/" + name);
        const auto* raceCar = engine::loader::templatePrototype("Cars/" + name);
        ASSERT_TRUE(garageCar && raceCar);
        const CarLocked* lock = garageCar->root->getComponent<CarLocked>();
        const Upgrades* garageUp = garageCar->root->getComponentInChildren<Upgrades>(true);
        const Upgrades* raceUp = raceCar->root->getComponentInChildren<Upgrades>(true);
        ASSERT_TRUE(lock && garageUp && raceUp);
        EXPECT_EQ(GarageController2::TemplateFault(*garageCar->root), "");
        // TemplateFault has already tied the garage car's Upgrades index to its lock, so with this
        // check all three agree: a lock with identity 4 needs 4 in both templates.
        EXPECT_EQ(raceUp->carIndex, lock->realCarIndex);
        EXPECT_EQ(raceUp->RangeFault(), "");
        EXPECT_EQ(raceUp->maxSpeed, garageUp->maxSpeed);
        EXPECT_EQ(raceUp->minSpeed, garageUp->minSpeed);
    }
}

TEST(GarageSceneAssets, ScreenHelpersKeepTheHouseRules) {
    const std::string command = "python3 " + std::string(ONCOMING_ASSETS_DIR) + "/../tools/test_gen_common.py -q";
    // A result of 0 means the script ran and succeeded; a missing python3 also gives a nonzero
    // status and fails here.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
} // namespace game
