// The committed logo and selection scenes are what their generators write, and they load
// without a single load error.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game {
namespace {

TEST(MenuSceneAssets, CommittedFilesAreWhatTheGeneratorsWrite) {
    using test_support::readBytes;
    struct Case { const char* tool; std::vector<const char*> files; };
    for (const Case& c : {Case{"gen_logo_scene.py", {"scenes/logo.json", "Sprites/Logo.png"}},
                          Case{"gen_select_scene.py", {"scenes/select.json"}}}) {
        // A new folder for each generator, so a file left by one cannot stand in for output
        // another failed to write.
        const std::string out = test_support::makeTempDir("menu-gen");
        ASSERT_FALSE(out.empty());
        ASSERT_TRUE(test_support::runGenerator(c.tool, out));
        // The comparison is byte for byte and not fatal, so each stale file of a generator is
        // reported and the folder is still removed afterwards.
        for (const char* file : c.files)
            EXPECT_EQ(readBytes(out + "/" + file), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
                << file << " is stale: run tools/" << c.tool << " and commit the output";
        std::filesystem::remove_all(out);
    }
}

TEST(MenuSceneAssets, TheScenesLoadWithoutErrors) {
    // Drops templates cached by earlier tests, so they cannot hide an error in the files.
    engine::loader::clearTemplateCache();
    for (const char* name : {"logo", "select"}) {
        SCOPED_TRACE(name);
        engine::log::Capture log;
        ASSERT_TRUE(engine::loader::loadScene(name));
        // A true result from loadScene is not enough; a captured line containing "LOAD" also fails
        // the scene.
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("LOAD"), std::string::npos) << line;
    }
}

} // namespace
} // namespace game
