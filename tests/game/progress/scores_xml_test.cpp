/*
 * Checks how ScoresXml turns score records into text and back, and what it makes of files that are
 * absent, damaged, edited by hand or impossible to write. Tests that need a certain file place it
 * with install() or writeFile(), read it through load(), which makes a fresh instance, and compare
 * LoadScore with what is then on disk. A record keeps its score only if its id is the hash of that
 * score's text, so signedItem builds the records that should be accepted. A document that cannot
 * be read is replaced whole by the default, whereas a single bad record is reset or dropped alone.
 */
#include "game/progress/record_text.h"
#include "game/progress/scores_xml.h"
#include "game/progress/utilities.h"
#include "tests/game/progress/progress_fixture.h"

#include <sys/stat.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace game {
namespace {

using engine::files::WriteFault;

// The hash covers the score's text form and not its bytes, so 1500.0f is hashed as 1500.
std::string hashOf(float value) { return Utilities::Md5Sum(record_text::ScoreHashText(value)); }

ScoreItem signedItem(int level, int mode, int lane, float value) {
    return {level, mode, lane, value, hashOf(value)};
}

class ScoresXmlTest : public testing::RecordFileTest<ScoresXml, ScoreState> {
protected:
    ScoresXmlTest() : RecordFileTest("Scores.xml") {}
};

TEST_F(ScoresXmlTest, WritesTheExactRecordFormat) {
    // One record has an id and one has none: a missing id leaves the attribute out instead of
    // writing it empty. The values show the number format, 1500 without a decimal point and 0.1f
    // in its short form.
    ScoreState state{{{0, 1, 2, 1500.0f, "abc"}, {1, 6, 3, 0.1f, std::nullopt}}};
    EXPECT_EQ(ScoresXml::Serialize(state),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Information xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
              "  <Scores>\n"
              "    <Score game_level=\"0\" game_mode=\"1\" game_lane=\"2\" score_value=\"1500\" score_id=\"abc\" />\n"
              "    <Score game_level=\"1\" game_mode=\"6\" game_lane=\"3\" score_value=\"0.1\" />\n"
              "  </Scores>\n"
              "</Information>\n");
    // "abc" is no hash of 1500 and still comes back, so Parse does not compare ids with values;
    // that happens when an instance loads the file.
    EXPECT_EQ(ScoresXml::Parse(ScoresXml::Serialize(state)), state);
}

// Covers a byte order mark, single quotes, shuffled attributes, spaces around a number, and
// unknown elements and attributes, none of which may make the file count as damaged.
TEST_F(ScoresXmlTest, ReaderIgnoresOrderWhitespaceAndForeignContent) {
    std::optional<ScoreState> state = ScoresXml::Parse(
        "\xEF\xBB\xBF<?xml version='1.0'?><Information><Note/><Scores>"
        "<Score score_id='x' extra='1'  score_value=' 2.5 ' game_lane='3' game_mode='2' game_level='1'/>"
        "<Other game_level='9'/><Score/></Scores></Information>");
    ASSERT_TRUE(state);
    // The bare Score element becomes a record of zeros without an id; absent attributes are not an
    // error.
    EXPECT_EQ(state->Scores, (std::vector<ScoreItem>{{1, 2, 3, 2.5f, "x"}, {0, 0, 0, 0.0f, std::nullopt}}));
}

TEST_F(ScoresXmlTest, FirstStartCreatesTheDefaultAndEveryScoreIsZero) {
    ScoresXml scores = load();
    EXPECT_EQ(readFile(path()), resource("Scores"));
    ASSERT_TRUE(scores.State());
    EXPECT_EQ(scores.State()->Scores.size(), 2u * 6u * 4u);
    // Modes start at 0 here although the default's 48 records cover modes 1 to 6, so a triple
    // without a record is read as well.
    for (int level = 0; level <= 1; ++level)
        for (int mode = 0; mode <= 6; ++mode)
            for (int lane = 0; lane <= 3; ++lane) EXPECT_EQ(scores.LoadScore(level, mode, lane), 0.0f);
    // The default's check values are right, so reading it changed nothing.
    EXPECT_EQ(readFile(path()), resource("Scores"));
}

TEST_F(ScoresXmlTest, DamagedFilesAreReplacedByTheDefault) {
    // The first cut ends inside the attribute name, after "score". The second takes off the last
    // four characters, "on>" and the newline, so the root's closing tag is incomplete.
    const std::string good = ScoresXml::Serialize({{signedItem(0, 1, 0, 900.0f)}});
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"cut mid-record", good.substr(0, good.find("score_value") + 5)},
        {"cut before the root closes", good.substr(0, good.size() - 4)},
        {"empty", ""},
        {"not XML", "PlayerMoney=100"},
        {"foreign root", "<?xml version=\"1.0\"?><Scores><Score game_level=\"0\" /></Scores>"},
        {"no list", "<Information />"},
        {"key not a number", "<Information><Scores><Score game_level=\"city\" /></Scores></Information>"},
        {"score not a number", "<Information><Scores><Score score_value=\"1,5\" /></Scores></Information>"},
    };
    for (const Case& c : cases) {
        // Every case must end the same way: the default with its 48 records in place, and the
        // rejected text unchanged in the .damaged copy.
        writeFile(path(), c.text);
        ScoresXml scores = load();
        EXPECT_EQ(readFile(path()), resource("Scores")) << c.name;
        ASSERT_TRUE(scores.State()) << c.name;
        EXPECT_EQ(scores.State()->Scores.size(), 48u) << c.name;
        // What the player had is kept beside it, for a repair by hand.
        EXPECT_EQ(readFile(path() + ".damaged"), c.text) << c.name;
        // The next case has to produce its own copy.
        std::filesystem::remove(path() + ".damaged");
    }
}

TEST_F(ScoresXmlTest, OneOutOfRangeNumberResetsOnlyItsRecord) {
    const std::string good = "<Score game_level=\"0\" game_mode=\"1\" game_lane=\"0\" score_value=\"900\" score_id=\"" +
                             hashOf(900.0f) + "\" />";
    // The last field is the number of records expected after loading. A score of 1e39 is past the
    // float limit of about 3.4e38, so its record stays with 0 and the count is 2. A level of
    // 99999999999 does not fit an int, so the record has no usable key, is dropped, and the count
    // is 1.
    struct Case { const char* name; std::string record; size_t records; };
    const Case cases[] = {
        {"score past the float range", "<Score game_level=\"1\" game_mode=\"2\" game_lane=\"3\" score_value=\"1e39\" />", 2},
        {"level past the int range", "<Score game_level=\"99999999999\" game_mode=\"2\" game_lane=\"3\" />", 1},
        {"NaN", "<Score game_level=\"1\" game_mode=\"2\" game_lane=\"3\" score_value=\"NaN\" />", 2},
    };
    for (const Case& c : cases) {
        writeFile(path(), "<Information><Scores>" + good + c.record + "</Scores></Information>");
        ScoresXml scores = load();
        ASSERT_TRUE(scores.State()) << c.name;
        EXPECT_EQ(scores.State()->Scores.size(), c.records) << c.name;
        EXPECT_EQ(scores.LoadScore(0, 1, 0), 900.0f) << c.name;
        EXPECT_EQ(scores.LoadScore(1, 2, 3), 0.0f) << c.name;
        // A number that is merely out of range does not condemn the document, unlike the text
        // "1,5" in the test above.
        EXPECT_FALSE(std::filesystem::exists(path() + ".damaged")) << c.name;
    }
}

TEST_F(ScoresXmlTest, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a plain
    // open in the loader would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    ScoresXml scores = load();  // would wait forever for a writer
    ASSERT_TRUE(scores.State());
    EXPECT_EQ(readFile(path()), resource("Scores"));
}

TEST_F(ScoresXmlTest, NoPrefixOfAFileReadsAsAValidDocument) {
    // What a write stopped midway would have left behind, before writes became atomic.
    const std::string good = ScoresXml::Serialize({{signedItem(0, 1, 0, 900.0f), signedItem(1, 2, 3, 5.0f)}});
    // Stops at the last '>' because the newline after it is not needed: the text without that
    // newline is already a complete document. The longest prefix tried lacks just the final '>'.
    const size_t complete = good.rfind('>') + 1;
    for (size_t cut = 0; cut < complete; ++cut)
        EXPECT_FALSE(ScoresXml::Parse(good.substr(0, cut))) << "cut at " << cut << ": " << good.substr(0, cut);
}

TEST_F(ScoresXmlTest, AHandEditedScoreReadsZeroAndIsRepairedAtOnce) {
    // Three ways to fail the check: the value 99999 with the hash of 100, the right hash in
    // capitals, which shows that the comparison is case-sensitive, and no id at all. The fourth
    // record is correct and must come through untouched.
    ScoreItem edited = signedItem(0, 2, 1, 100.0f);
    edited.ScoreValue = 99999.0f;
    ScoreItem upper = signedItem(1, 3, 0, 2000.0f);
    for (char& c : *upper.ScoreId) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ScoreItem unsigned_ = {1, 4, 2, 300.0f, std::nullopt};
    const ScoreItem kept = signedItem(1, 1, 1, 4321.5f);
    install({{edited, upper, unsigned_, kept}});

    ScoresXml scores = load();
    EXPECT_EQ(scores.LoadScore(0, 2, 1), 0.0f);
    EXPECT_EQ(scores.LoadScore(1, 3, 0), 0.0f);
    EXPECT_EQ(scores.LoadScore(1, 4, 2), 0.0f);
    EXPECT_EQ(scores.LoadScore(1, 1, 1), 4321.5f);
    // No SaveScore was called, yet the file already holds the repaired records. Each zero carries
    // the hash of 0, so the next load accepts it, and the order of the records is kept.
    EXPECT_EQ(ScoresXml::Load(path()),
              (ScoreState{{signedItem(0, 2, 1, 0.0f), signedItem(1, 3, 0, 0.0f),
                           signedItem(1, 4, 2, 0.0f), kept}}));
}

// NaN and INF are valid spellings of a float in XML Schema, so they are read as numbers and cost
// only their own record, not the file.
TEST_F(ScoresXmlTest, ANonFiniteScoreResetsOnlyItsRecord) {
    writeFile(path(), "<Information><Scores>"
                      "<Score game_level='0' game_mode='1' game_lane='0' score_value='NaN' score_id='x'/>"
                      "<Score game_level='0' game_mode='1' game_lane='1' score_value='INF'/>"
                      "<Score game_level='0' game_mode='1' game_lane='2' score_value='7' score_id='" +
                          hashOf(7.0f) + "'/></Scores></Information>");
    ScoresXml scores = load();
    EXPECT_EQ(scores.LoadScore(0, 1, 0), 0.0f);
    EXPECT_EQ(scores.LoadScore(0, 1, 1), 0.0f);
    EXPECT_EQ(scores.LoadScore(0, 1, 2), 7.0f);
    // Saving refuses a value that is not finite, and the 7 on disk stays.
    EXPECT_FALSE(scores.SaveScore(0, 1, 2, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(load().LoadScore(0, 1, 2), 7.0f);
}

TEST_F(ScoresXmlTest, SavedScoresSurviveASceneLoadBitForBit) {
    ScoresXml scores = load();
    // Chosen to need care as text: 0.1 and 1/3 have no exact binary form, 123456.79 and 12345678
    // need more than six digits, and 3.0e38 is close to the float limit. Too few digits in the
    // file would bring back a neighbouring float.
    const float values[] = {1500.0f, 0.1f, 123456.79f, 12345678.0f, 1.0f / 3.0f, 3.0e38f};
    for (int lane = 0; lane < 4; ++lane) ASSERT_TRUE(scores.SaveScore(1, 5, lane, values[lane]));
    // The four lanes of mode 5 took the first four values; the other two go to mode 6.
    ASSERT_TRUE(scores.SaveScore(0, 6, 0, values[4]));
    ASSERT_TRUE(scores.SaveScore(0, 6, 1, values[5]));

    ScoresXml reloaded = load();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(std::bit_cast<uint32_t>(reloaded.LoadScore(1, 5, lane)), std::bit_cast<uint32_t>(values[lane]));
    EXPECT_EQ(reloaded.LoadScore(0, 6, 0), values[4]);
    EXPECT_EQ(reloaded.LoadScore(0, 6, 1), values[5]);
}

TEST_F(ScoresXmlTest, AWholeScoreIsHashedWithoutADecimalPoint) {
    ScoresXml scores = load();
    ASSERT_TRUE(scores.SaveScore(0, 1, 3, 1500.0f));
    const std::string file = readFile(path());
    // The hash is taken from the literal "1500" and not through hashOf, so a change of the text
    // form, such as "1500.0", would show here.
    EXPECT_NE(file.find("game_lane=\"3\" score_value=\"1500\" score_id=\"" + Utilities::Md5Sum("1500") + "\""),
              std::string::npos)
        << file;
}

TEST_F(ScoresXmlTest, AnUnknownTripleReadsZeroAndItsSaveRewritesTheSameContent) {
    const ScoreState state{{signedItem(0, 1, 0, 10.0f)}};
    install(state);
    ScoresXml scores = load();
    EXPECT_EQ(scores.LoadScore(1, 6, 3), 0.0f);
    std::filesystem::remove(path());  // shows that the save wrote the file
    // The save reports success though no record matches: it adds none, so the 50 is not kept and
    // the file gets its old content back.
    ASSERT_TRUE(scores.SaveScore(1, 6, 3, 50.0f));
    EXPECT_EQ(readFile(path()), ScoresXml::Serialize(state));
}

TEST_F(ScoresXmlTest, OnlyTheFirstOfTwoRecordsWithTheSameTripleCounts) {
    install({{signedItem(0, 3, 2, 10.0f), signedItem(0, 3, 2, 20.0f)}});
    ScoresXml scores = load();
    EXPECT_EQ(scores.LoadScore(0, 3, 2), 10.0f);
    ASSERT_TRUE(scores.SaveScore(0, 3, 2, 30.0f));
    // Lookup and save both stop at the first match, so 10 becomes 30 while the second record keeps
    // its 20; duplicates are neither merged nor removed.
    EXPECT_EQ(ScoresXml::Load(path()), (ScoreState{{signedItem(0, 3, 2, 30.0f), signedItem(0, 3, 2, 20.0f)}}));
}

TEST_F(ScoresXmlTest, WithoutAnyRecordsScoresReadZeroAndNothingIsWritten) {
    // With neither a stored file nor a default text to fall back on, the instance has no state;
    // reads then give 0 and saves fail without creating a file.
    engine::resources::setRoot(tempPath("no-resources"));
    ScoresXml scores = load();
    EXPECT_FALSE(scores.State());
    EXPECT_EQ(scores.LoadScore(0, 1, 0), 0.0f);
    EXPECT_FALSE(scores.SaveScore(0, 1, 0, 5.0f));
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_TRUE(log_.contains("no score records"));
}

TEST_F(ScoresXmlTest, AWriteThatFailsAnywhereKeepsThePreviousFile) {
    // For a short write, the last field is how many bytes get through before the failure. SIZE_MAX
    // stands for one byte less than the whole text, whose size is known only further down.
    struct Case { const char* name; WriteFault fault; size_t bytes; };
    const Case cases[] = {
        {"open", WriteFault::Open, 0},
        {"nothing written", WriteFault::ShortWrite, 0},
        {"cut in the declaration", WriteFault::ShortWrite, 10},
        {"cut mid-record", WriteFault::ShortWrite, 300},
        {"all but the last byte", WriteFault::ShortWrite, SIZE_MAX},
        {"fsync", WriteFault::Fsync, 0},
        {"rename", WriteFault::Rename, 0},
    };
    const ScoreState before{{signedItem(0, 1, 0, 10.0f), signedItem(0, 1, 1, 20.0f)}};
    // Measured on the text the failing save would write. It is one character longer than the old
    // one, since 20 becomes 999 and the hash keeps its length, so the old size would cut in the
    // wrong place.
    const size_t newSize = ScoresXml::Serialize({{before.Scores[0], signedItem(0, 1, 1, 999.0f)}}).size();
    for (const Case& c : cases) {
        install(before);
        ScoresXml scores = load();
        // Set only after the file is installed and loaded, so that the fault meets the save.
        engine::files::injectWriteFault(c.fault, c.bytes == SIZE_MAX ? newSize - 1 : c.bytes);
        EXPECT_FALSE(scores.SaveScore(0, 1, 1, 999.0f)) << c.name;
        // The old file must still be complete with both records, and a fresh instance must read 20
        // from it, neither 999 nor a reset 0.
        EXPECT_EQ(ScoresXml::Load(path()), before) << c.name;
        EXPECT_EQ(load().LoadScore(0, 1, 1), 20.0f) << c.name;
    }
}

} // namespace
} // namespace game
