// A new player's first ten minutes as one player script (tools/journey.txt, the same file
// tools/demo.sh plays in a window), played headless on the real scenes from a fresh data folder.
// The script checks what the player sees (scenes, panels, labels, stored keys); between its
// chapters this test checks what the game left on disk.
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/app_setup.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml.h"
#include "game/progress/upgrades_xml.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <cmath>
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

    test_support::ScriptWorld run;
    // The number a receipt label shows ("1 234" reads 1234).
    auto shown = [&](const char* path) {
        engine::GameObject* o = run.world().find(path);
        const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
        std::string digits;
        for (char c : t ? t->text : std::string()) if (c >= '0' && c <= '9') digits += c;
        EXPECT_FALSE(digits.empty()) << path << " shows no number";
        return digits.empty() ? -1 : std::stoi(digits);
    };
    auto wallet = [] { return engine::Prefs::getInt(prefkeys::PlayerMoney); };
    const char* moneyLabel = "GarageCanvas/GarageGui/UpPanel/MoneyBox/Money";
    int walletBefore = 0;

    // What the game must have shown and left on disk once a chapter is over.
    const std::map<std::string, std::function<void()>> after = {
        {"options", [&] {
             EXPECT_FALSE(has("Scores.xml")) << "the menu writes no score records";
             EXPECT_TRUE(has("Upgrades.xml")) << "the garage behind the menu made the upgrade records";
         }},
        {"tutorial", [&] {
             EXPECT_TRUE(has("Scores.xml")) << "the race made the score records";
             ScoresXml scores;
             scores.LoadOrCreate();
             EXPECT_EQ(scores.LoadScore(0, 0, 0), 0) << "the tutorial keeps no best score";
         }},
        {"receipt", [&] {
             // The run paid what its receipt says, and its score is the best of a free ride in
             // the city with all traffic oncoming.
             const int score = shown("Canvas/PlayerLose/Box/YourScores");
             EXPECT_EQ(wallet(), 1000 + shown("Canvas/PlayerLose/Box/YourCash"));
             ScoresXml scores;
             scores.LoadOrCreate();
             EXPECT_EQ(std::lround(scores.LoadScore(0, 1, 2)), score) << "the receipt shows the score rounded";
         }},
        {"shop", [&] {
             walletBefore = wallet();
             EXPECT_GE(walletBefore, 15000) << "the videos paid for a car";
             EXPECT_EQ(shown(moneyLabel), walletBefore) << "the garage shows the wallet";
         }},
        {"purchase", [&] {
             EXPECT_EQ(wallet(), walletBefore - 15000);
             walletBefore = wallet();
             EXPECT_EQ(shown(moneyLabel), walletBefore);
         }},
        {"tuning", [&] {
             UpgradesXml records;
             records.LoadOrCreate();
             EXPECT_EQ(records.LoadUpgrades(2).substr(0, 1), "2") << "one acceleration upgrade";
             EXPECT_NE(records.LoadTuning(2), UpgradesXml::kDefaultTuning) << "a part fitted";
             EXPECT_EQ(records.LoadColor(2), 1);
             EXPECT_LT(wallet(), walletBefore - 750);
             walletBefore = wallet();
             EXPECT_EQ(shown(moneyLabel), walletBefore);
         }},
        {"back at the menu", [&] {
             EXPECT_EQ(wallet(), walletBefore) << "a run left through the pause panel pays nothing";
             EXPECT_EQ(engine::Prefs::getInt(prefkeys::SelectedCarIndex), 2);
         }},
    };
    for (const auto& [name, check] : after) {
        bool found = false;
        for (const Chapter& c : chapters) found = found || c.name == name;
        EXPECT_TRUE(found) << "the journey has no chapter \"" << name << "\" to check after";
    }

    engine::Random::seed(7);
    engine::RunHooks hooks = makeRunHooks(LaunchOptions{}, engine::RunOptions{});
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
