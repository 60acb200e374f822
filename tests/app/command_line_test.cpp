// The command line as a player or a script types it: every option value is parsed as what it
// is, a bad one stops the game before anything runs (status 2, no summary line), and a
// second copy on the same data folder refuses to start.
#include "engine/storage/files.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together
};

Outcome runGame(const std::string& args) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + ONCOMING_BINARY + " " +
                            args + " 2>&1";
    Outcome out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buf;
    while (fgets(buf.data(), int(buf.size()), pipe)) out.output += buf.data();
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::makeTempDir("cli");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    Outcome headless(const std::string& args) { return runGame("--headless --data-dir " + dir_ + " " + args); }
    std::string dir_;
};

TEST_F(CommandLine, AValueThatIsNotWhatTheOptionTakesStopsTheStart) {
    const std::vector<std::string> bad = {
        "--seconds 0",        "--seconds -5",           "--seconds nan",  "--seconds inf",
        "--seconds 1e400",    "--seconds",              "--at -1",        "--seconds 1 --at 0",
        "--seed 1.5",         "--seed -1",              "--seed 18446744073709551616",
        "--mode 1e20",        "--level 2.5",            "--direction x",  "--car 99999999999",
        "--seconds --seed 1", "--scene --seconds 1",    "--scene ../scenes/universal4",
        "--scene /etc/passwd", "--scene a/b",           "--data-dir --headless",
    };
    for (const std::string& args : bad) {
        SCOPED_TRACE(args);
        Outcome out = headless(args);
        EXPECT_EQ(out.status, 2) << out.output;
        EXPECT_NE(out.output.find("oncoming: --"), std::string::npos) << out.output;
        EXPECT_EQ(out.output.find("run: "), std::string::npos) << "no summary line";
    }
}

TEST_F(CommandLine, GoodValuesRunForTheGivenGameTime) {
    // The seed's full 64 bits, and seconds of game time: half a second is 30 frames of 1/60 s.
    Outcome out = headless("--scene universal4 --seed 18446744073709551615 --seconds 0.5 --mode 1 --car 3");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("run: mode=1 level=0 direction=0 car=3 seconds=0.50 frames=30 "), std::string::npos)
        << out.output;
}

TEST_F(CommandLine, AStartThatFailsPrintsNoSummaryLine) {
    Outcome out = headless("--scene no_such_scene --seconds 1");
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.output.find("first scene \"no_such_scene\" did not load"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find("run: "), std::string::npos) << out.output;
}

TEST_F(CommandLine, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    engine::files::FolderLock first;  // the copy already playing
    ASSERT_TRUE(first.acquire(dir_));
    Outcome out = headless("--scene universal4 --seconds 1");
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.output.find("another copy of the game is already using the data folder " + dir_), std::string::npos)
        << out.output;
    EXPECT_EQ(out.output.find("run: "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/prefs.db")) << "the second copy touched the store";
}

} // namespace
