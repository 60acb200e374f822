// The committed garage scene is what its generator writes, and the screen helpers it is built
// with keep the house rules.
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace game {
namespace {

TEST(GarageSceneAssets, CommittedSceneIsWhatTheGeneratorWrites) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("garage-gen");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_garage_scene.py", out));
    const std::string file = "scenes/garage2.json";
    EXPECT_EQ(readBytes(out + "/" + file), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
        << file << " is stale: run tools/gen_garage_scene.py and commit the output";
    std::filesystem::remove_all(out);
}

TEST(GarageSceneAssets, ScreenHelpersKeepTheHouseRules) {
    const std::string command = "python3 " + std::string(ONCOMING_ASSETS_DIR) + "/../tools/test_gen_common.py -q";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
} // namespace game
