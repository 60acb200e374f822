// Quitting leaves nothing half-written: the menu's EXIT, and the window's close button or the
// system asking the game to end (SDL's quit event; SIGTERM is how the system asks), each right
// after the player changed the options, took the bonus and painted the car. The next start finds
// every record file whole and every value the player set.
#include "game/progress/upgrades_xml.h"
#include "tests/support/game_binary.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace game {
namespace {

// The player's changes, each written as it is made; then back at the menu.
const char* kChanges = R"(wait-scene garage2 6
press TakeDailyBonus
press OnBtnOptions
tap 730 218
press OnBtnBack
press OnBtnPlay
wait 0.5
press OnBtnPaintMode
press OnBtnColor 2
press OnBtnBack
press OnBtnBack
expect-active Menu
)";

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::makeTempDir("quit");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // What the next start finds: no interrupted write, the records parse and hold the paint,
    // and the store gives back the wallet and the volume.
    void expectWholeAndKept() {
        const std::string data = dir_ + "/data";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << "left behind: " << entry.path();
        const auto upgrades = UpgradesXml::Load(data + "/Upgrades.xml");
        ASSERT_TRUE(upgrades) << "Upgrades.xml is whole";
        ASSERT_FALSE(upgrades->Upgrades.empty());
        EXPECT_EQ(upgrades->Upgrades.front().CarColor, 2) << "the paint was kept";
        test_support::writeBytes(dir_ + "/check.txt", "expect-pref PlayerMoney 1000\nexpect-pref SoundVolume 0.5\n");
        const test_support::GameRun next = test_support::runGame(dir_, "--scene garage2 --script " + dir_ + "/check.txt");
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
    }

    std::string dir_;
};

TEST_F(QuitTest, TheMenusExitRightAfterTheChangesKeepsThemAll) {
    test_support::writeBytes(dir_ + "/exit.txt", std::string(kChanges) + "press OnBtnExit\nwait 5\n");
    const test_support::GameRun run = test_support::runGame(dir_, "--script " + dir_ + "/exit.txt");
    // The game ended at EXIT, before the script's last wait.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("MENU: exit"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("closed before the script ended"), std::string::npos) << run.err;
    expectWholeAndKept();
}

TEST_F(QuitTest, TheSystemsQuitInAWindowKeepsEveryChange) {
    // In an offscreen window, so SDL's own quit event ends the game; the screenshot says the
    // changes are made.
    const std::string shot = dir_ + "/changed.png";
    test_support::writeBytes(dir_ + "/quit.txt", std::string(kChanges) + "screenshot " + shot + "\nwait 600\n");
    const std::string data = dir_ + "/data", script = dir_ + "/quit.txt", err = dir_ + "/err.txt";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {ONCOMING_BINARY, "--data-dir", data.c_str(), "--script", script.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ONCOMING_BINARY, &files, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // The changes take a few seconds of frames; give a slow machine a minute.
    for (int i = 0; i < 600 && !std::filesystem::exists(shot); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool changed = std::filesystem::exists(shot);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    const std::string log = test_support::readBytes(err);
    ASSERT_TRUE(changed) << log;
    ASSERT_TRUE(WIFEXITED(raw)) << "the game ended by itself, not by the signal\n" << log;
    EXPECT_EQ(WEXITSTATUS(raw), 3) << log;
    EXPECT_NE(log.find("closed before the script ended"), std::string::npos) << log;
    expectWholeAndKept();
}

} // namespace
} // namespace game
