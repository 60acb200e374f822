// A new player's first ten minutes as one player script (tools/journey.txt, the same file
// tools/demo.sh plays in a window), played headless on the real scenes from a fresh data folder.
// The script checks what the player sees (scenes, panels, labels, stored keys); between its
// chapters this test checks what the game left on disk.
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/app_setup.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace game {
namespace {

struct Chapter {
    std::string name;
    std::string text;   // blank lines before it keep the file's line numbers in messages
};

// The chapters of a journey file: a line "# == NAME" starts one.
std::vector<Chapter> readChapters(const std::string& path) {
    std::ifstream in(path);
    std::vector<Chapter> chapters;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.rfind("# == ", 0) == 0) {
            chapters.push_back({line.substr(5), std::string(size_t(lineNo), '\n')});
            continue;
        }
        if (!chapters.empty()) chapters.back().text += line + "\n";
    }
    return chapters;
}

std::string journeyFile() { return std::string(ONCOMING_ASSETS_DIR) + "/../tools/journey.txt"; }

class JourneyTest : public test_support::SandboxTest {
protected:
    JourneyTest() : SandboxTest("journey") {}
    std::string data(const char* file) const { return engine::files::dataDir() + "/" + file; }
    bool has(const char* file) const { return std::filesystem::exists(data(file)); }
};

TEST_F(JourneyTest, FirstTenMinutesFromAFreshDataFolder) {
    const std::vector<Chapter> chapters = readChapters(journeyFile());
    ASSERT_FALSE(chapters.empty()) << journeyFile();
    ASSERT_EQ(chapters.front().name, "logo");
    ASSERT_FALSE(has("Scores.xml"));
    ASSERT_FALSE(has("Upgrades.xml"));

    // What the game must have left on disk once a chapter is over.
    const std::map<std::string, std::function<void()>> after = {
        {"options", [&] {
             EXPECT_FALSE(has("Scores.xml")) << "the menu writes no score records";
             EXPECT_TRUE(has("Upgrades.xml")) << "the garage behind the menu made the upgrade records";
         }},
        {"tutorial", [&] {
             EXPECT_TRUE(has("Scores.xml")) << "the race made the score records";
         }},
    };
    for (const auto& [name, check] : after) {
        bool found = false;
        for (const Chapter& c : chapters) found = found || c.name == name;
        EXPECT_TRUE(found) << "the journey has no chapter \"" << name << "\" to check after";
    }

    engine::Random::seed(7);
    engine::RunHooks hooks = makeRunHooks(LaunchOptions{}, engine::RunOptions{});
    test_support::ScriptWorld run;
    run.name = "tools/journey.txt";
    run.hooks.autopilot = hooks.autopilot;
    run.beforeFrame = hooks.beforeFrame;
    for (size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE("chapter " + chapters[i].name);
        ASSERT_TRUE(run.play(i == 0 ? "logo" : "", chapters[i].text));
        if (auto check = after.find(chapters[i].name); check != after.end()) check->second();
        if (HasFailure()) return;
    }
}

} // namespace
} // namespace game
