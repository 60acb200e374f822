// Analytics events as the local service writes them: one JSON object a line, parameters in
// their order and types, every line valid whatever the texts hold, the file under its cap.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/append_log.h"
#include "game/services/analytics2.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {
namespace {

// Parses without exceptions: a bad line comes back discarded, is counted if the caller passed a
// counter, and is otherwise skipped silently. Tests that care about damaged lines must therefore
// pass one. The ordered JSON type keeps keys as they stand in the file, which lets dump()
// comparisons check parameter order too. A missing file gives an empty list.
std::vector<nlohmann::ordered_json> readLines(const std::string& path, int* invalid = nullptr) {
    std::ifstream in(path);
    std::vector<nlohmann::ordered_json> out;
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            if (invalid) ++*invalid;
            continue;
        }
        out.push_back(std::move(j));
    }
    return out;
}

class AnalyticsTest : public test_support::SandboxTest {
protected:
    AnalyticsTest() : SandboxTest("analytics") {}
    void TearDown() override {
        world_.reset();
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }
    Analytics2& start() {
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        test_support::writeBytes(root + "/scenes/a.json", R"({"objects": [{"name": "Analytics", "components": [{"type": "Analytics2"}]}]})");
        engine::resources::setRoot(root);
        engine::loader::clearTemplateCache();
        // events() reads events.jsonl from this folder, so it is made before the world and its
        // analytics component load.
        std::filesystem::create_directories(engine::files::dataDir());
        world_ = std::make_unique<engine::World>();
        EXPECT_TRUE(world_->loadSceneNow("a"));
        return *Analytics2::Instance;
    }
    std::vector<nlohmann::ordered_json> events() {
        // The cast holds only while the service behind Analytics2 is the local sink. Flushing
        // first brings events still waiting in memory into the file before it is read.
        static_cast<LocalAnalyticsSink*>(Analytics2::Instance->Service())->Flush();
        return readLines(engine::files::dataDir() + "/events.jsonl");
    }
    std::unique_ptr<engine::World> world_;
};

TEST_F(AnalyticsTest, EventsReachTheSinkWithTheirParametersInOrderAndType) {
    Analytics2& a = start();
    a.SelectedCar("Hatch", true);
    a.SelectedLevel(4, 1, 2);
    a.GameInfo("universal4", "Coupe", "12.5");
    a.LevelRestarted("universal4");
    const auto lines = events();
    // ASSERT stops the test here if the count is wrong, since the checks below index the list
    // directly.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "SelectCar");
    EXPECT_EQ(lines[0]["params"].dump(), R"({"car":"Hatch","manualSelect":true})");
    EXPECT_EQ(lines[1]["params"].dump(), R"({"gameMode":4,"gameLevel":1,"gameLane":2})");
    EXPECT_EQ(lines[2]["event"], "GameInfo");
    // The time stays a quoted string because the caller passes it as text, while the mode, level
    // and lane above are written as bare numbers.
    EXPECT_EQ(lines[2]["params"].dump(), R"({"levelName":"universal4","car":"Coupe","time":"12.5"})");
    EXPECT_EQ(lines[3]["event"], "RestartLevel");
    EXPECT_EQ(lines[3]["params"].dump(), R"({"levelName":"universal4"})");
    const std::string id = lines[0]["install"];
    EXPECT_EQ(id.size(), 32u);
    // The install id belongs to the installation and not to the event, so all lines carry the same
    // one.
    for (auto& l : lines) EXPECT_EQ(l["install"], id);
    EXPECT_TRUE(lines[0]["time"].is_number());
}

// The second call must read back what the first one stored. Text that is not an id is replaced by
// a new random one, and the old id cannot return because its file was overwritten.
TEST_F(AnalyticsTest, TheInstallIdIsMadeOnceAndAnyOtherFileContentIsReplaced) {
    const std::string path = dir_ + "/id";
    const std::string first = LocalAnalyticsSink::InstallId(path);
    EXPECT_EQ(LocalAnalyticsSink::InstallId(path), first);
    test_support::writeBytes(path, "not an id\n");
    const std::string fresh = LocalAnalyticsSink::InstallId(path);
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, first);
}

TEST(AnalyticsLine, TextsWithQuotesNewlinesAndBrokenUtf8StayOneValidLine) {
    // The bytes ff and fe never occur in valid UTF-8, and nlohmann's dump throws on such text by
    // default, so the sink has to deal with them itself. The space after each hex escape matters:
    // a following letter such as b would be read as part of the number.
    for (std::string text : {std::string("say \"hi\"\nand\\go"), std::string("bad \xff\xfe bytes"),
                             std::string("\x01\x02 control"), std::string("ok кириллица")}) {
        const std::string line = LocalAnalyticsSink::FormatLine("GameInfo", {{"car", text}}, 1.5, "id");
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        EXPECT_EQ(j["event"], "GameInfo");
    }
}

class AppendLogTest : public test_support::SandboxTest {
protected:
    AppendLogTest() : SandboxTest("appendlog") {}
};

// The 500 lines take 4890 bytes with their newlines (80 + 810 + 4000 for one, two and three
// digits), so the 4096 cap is passed once, near the end.
TEST_F(AppendLogTest, PastItsCapTheOldestHalfGoesAndWholeLinesStay) {
    const std::string path = dir_ + "/log.jsonl";
    {
        engine::AppendLog log(path, 4096);
        for (int i = 0; i < 500; ++i) log.append(R"({"n":)" + std::to_string(i) + "}");
        log.flush();
    }
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    int invalid = 0;
    const auto lines = readLines(path, &invalid);
    EXPECT_EQ(invalid, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["n"], 499) << "the newest line is kept";
    // Each number must follow the one before, so lines may go only from the front, with no gap
    // between the kept old lines and those written after the trim.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i]["n"], lines[i - 1]["n"].get<int>() + 1);
}

// The 2000 old lines take 24890 bytes, about three times the cap. The last piece has no newline,
// so if it stayed, the next append would join it into one broken line.
TEST_F(AppendLogTest, ALineCutShortByACrashGoesAndAHugeFileIsTrimmedOnOpen) {
    const std::string path = dir_ + "/log.jsonl";
    std::string huge;
    for (int i = 0; i < 2000; ++i) huge += R"({"old":)" + std::to_string(i) + "}\n";
    test_support::writeBytes(path, huge + R"({"cut":)");
    // Capturing starts before the log is opened, so a warning given while opening is caught as
    // well.
    engine::log::Capture capture;
    {
        engine::AppendLog log(path, 8192);
        log.append(R"({"new":1})");
        log.flush();
    }
    EXPECT_TRUE(capture.contains("cut short"));
    EXPECT_LE(std::filesystem::file_size(path), 8192u);
    int invalid = 0;
    const auto lines = readLines(path, &invalid);
    EXPECT_EQ(invalid, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["new"], 1);
    // Some old lines must survive: trimming shortens the file and does not empty it.
    EXPECT_EQ(lines.front().begin().key(), "old");
}

TEST_F(AppendLogTest, AFileThatCannotBeWrittenCostsOneLogLineAndNothingElse) {
    const std::string path = dir_ + "/is_a_folder";
    // A folder at the log's path makes opening it as a file for writing fail.
    std::filesystem::create_directories(path);
    engine::log::Capture capture;
    engine::AppendLog log(path, 4096);
    for (int i = 0; i < 50; ++i) log.append("{}");
    log.flush();
    EXPECT_TRUE(log.failed());
    int warnings = 0;
    // The comparison adds 1 for each tagged line. Fifty failed appends and a flush must still give
    // one warning, so a full or locked disk cannot flood the log.
    for (auto& l : capture.lines()) warnings += l.find("APPENDLOG") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace game
