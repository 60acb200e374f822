// A data folder where nothing can be written (read-only, full, or not a folder at all): the
// game still starts and plays on default records held in memory, says once that progress
// cannot be saved, and shows it on the menu; what was stored is left exactly as it was.
#include "engine/storage/saving.h"
#include "game/progress/scores_xml.h"
#include "game/progress/upgrades_xml.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace game {
namespace {

class UnsavedProgressTest : public testing::ProgressTest {
protected:
    // A data folder under a plain file: no folder can be made there, whoever runs the test.
    void blockDataFolder() {
        writeFile(tempPath("blocker"), "a file, not a folder\n");
        engine::files::setDataDir(tempPath("blocker/data"));
    }
    struct Run { int status = -1; std::string out, err; };
    // The game binary on `data`, run through `prefix` (empty, or a command that runs it as
    // another user).
    Run play(const std::string& data, const std::string& args, const std::string& prefix = "") {
        const std::string cmd = prefix + "env SDL_AUDIODRIVER=dummy " + ONCOMING_BINARY + " --headless --data-dir " + data + " " + args +
                                " > " + tempPath("out.txt") + " 2> " + tempPath("err.txt");
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(tempPath("out.txt")), readFile(tempPath("err.txt"))};
    }
    int count(const char* text) const {
        int n = 0;
        for (const std::string& line : log_.lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(UnsavedProgressTest, RecordsStartFromTheDefaultInMemoryAndTheMenuSaysSoOnce) {
    blockDataFolder();
    ScoresXml scores;
    scores.LoadOrCreate();
    ASSERT_TRUE(scores.State()) << "the default records, in memory";
    EXPECT_EQ(scores.LoadScore(0, 1, 0), 0.0f);
    UpgradesXml upgrades;
    upgrades.LoadOrCreate();
    EXPECT_TRUE(upgrades.State());
    EXPECT_FALSE(log_.contains("unreadable")) << "the default text is fine; only the folder is not";
    EXPECT_TRUE(log_.contains("kept in memory for this run"));
    EXPECT_NE(engine::saving::notSavingReason(), "");

    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("garage2", R"(
        wait 0.2
        expect-active Menu
        expect-active MenuCanvas/Menu/SaveNotice/Text
        press TakeDailyBonus
        expect-pref PlayerMoney 1000
    )"));
    EXPECT_EQ(count("progress cannot be saved"), 1) << "said once, however many writes fail";
}

TEST_F(UnsavedProgressTest, AFolderThatCanBeWrittenShowsNoNotice) {
    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("garage2", R"(
        wait 0.2
        expect-active Menu
        expect-inactive MenuCanvas/Menu/SaveNotice/Text
    )"));
    EXPECT_TRUE(engine::saving::saving());
    EXPECT_FALSE(log_.contains("progress cannot be saved"));
}

// The binary on a read-only folder that holds a player's progress: it plays with what was
// stored (read, not written), and every file is left byte for byte. Permissions bind only
// other users, so a test run as root plays the game as "nobody" (setpriv, util-linux).
TEST_F(UnsavedProgressTest, AReadOnlyFolderPlaysAndKeepsWhatWasStored) {
    namespace fs = std::filesystem;
    const std::string data = tempPath("player");
    auto walletOf = [](const std::string& out) {
        const size_t at = out.rfind(" wallet=");
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
    };
    int wallet = 0;
    {
        writeFile(tempPath("take.txt"), "wait 0.2\npress TakeDailyBonus\nexpect-pref PlayerMoney 1000\n");
        const Run first = play(data, "--scene garage2 --script " + tempPath("take.txt"));
        ASSERT_EQ(first.status, 0) << first.err;
        wallet = walletOf(first.out);
        ASSERT_EQ(wallet, 1000) << "the first day's bonus: " << first.out;
    }
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename() != "oncoming.log") before[e.path().filename().string()] = readFile(e.path().string());
    ASSERT_TRUE(before.count("Upgrades.xml") && before.count("prefs.db"));

    std::string prefix;
    if (::geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root without setpriv: permissions cannot be shown";
        prefix = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    for (const auto& e : fs::recursive_directory_iterator(data))
        fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const Run ro = play(data, "--scene garage2 --seconds 5", prefix);
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(ro.status, 0) << ro.err;
    EXPECT_EQ(walletOf(ro.out), wallet) << "the stored wallet is there to play with: " << ro.out;
    EXPECT_EQ(ro.err.find("unreadable"), std::string::npos) << ro.err;
    size_t notices = 0;
    for (size_t at = 0; (at = ro.err.find("NOT being saved", at)) != std::string::npos; ++at) ++notices;
    for (size_t at = 0; (at = ro.err.find("cannot be saved", at)) != std::string::npos; ++at) ++notices;
    EXPECT_EQ(notices, 1u) << ro.err;
    for (const auto& [name, bytes] : before) EXPECT_EQ(readFile(data + "/" + name), bytes) << name << " was changed";
}

} // namespace
} // namespace game
