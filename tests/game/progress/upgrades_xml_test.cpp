/*
 * Checks how car upgrade records are kept as XML: the exact text written, what happens to damaged
 * or out-of-range input, and the look-ups and stores by car index. Most tests put a file at path()
 * with install or writeFile, build an UpgradesXml from it with load(), and then compare look-ups,
 * whole states or the file itself. A store reaches the file at once, so a second load() shows what
 * was really kept. The fixture's log_ gathers messages across calls, so tests that look for a line
 * clear it between cases.
 */
#include "game/progress/upgrades_xml.h"
#include "tests/game/progress/progress_fixture.h"

#include <cstdint>
#include <filesystem>

namespace game {
namespace {

using engine::files::WriteFault;

// A record whose other fields hold the same values an unknown car reads as: colour 0, all ones,
// all zeros and three zero numbers. A test that must tell a found record from a missing one has to
// pass a colour or tuning of its own.
UpgradeItem car(int index, int color = 0, std::string tuning = "00000000") {
    return {index, color, "11111111", std::move(tuning), 0, 0, 0};
}

class UpgradesXmlTest : public testing::RecordFileTest<UpgradesXml, UpgradeState> {
protected:
    UpgradesXmlTest() : RecordFileTest("Upgrades.xml") {}
};

TEST_F(UpgradesXmlTest, WritesTheExactRecordFormat) {
    // The second record has no digit texts. Those attributes must be left out altogether, while
    // numbers are written even when they are 0.
    UpgradeState state{{{3, 2, "12311111", "01200000", 55, 40, 70},
                        {5, 1, std::nullopt, std::nullopt, 0, 0, 9}}};
    EXPECT_EQ(UpgradesXml::Serialize(state),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Information xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
              "  <Upgrades>\n"
              "    <Upgrade car_index=\"3\" car_color=\"2\" installed_upgrades=\"12311111\" "
              "installed_tuning=\"01200000\" cur_acceleration=\"55\" cur_braking=\"40\" cur_handling=\"70\" />\n"
              "    <Upgrade car_index=\"5\" car_color=\"1\" cur_acceleration=\"0\" cur_braking=\"0\" cur_handling=\"9\" />\n"
              "  </Upgrades>\n"
              "</Information>\n");
    // Reading back must also keep an absent text absent, not turn it into an empty one.
    EXPECT_EQ(UpgradesXml::Parse(UpgradesXml::Serialize(state)), state);
}

TEST_F(UpgradesXmlTest, FirstStartCreatesTheDefaultWithItsRecords) {
    UpgradesXml upgrades = load();
    EXPECT_EQ(readFile(path()), resource("Upgrades"));
    EXPECT_EQ(upgrades.State(), UpgradesXml::Parse(resource("Upgrades")));
    EXPECT_EQ(upgrades.LoadUpgrades(21), "11111111");
    EXPECT_EQ(upgrades.LoadTuning(21), "00000000");
    EXPECT_EQ(upgrades.LoadAcceleration(21), 0);
}

TEST_F(UpgradesXmlTest, DamagedFilesAreReplacedByTheDefault) {
    // Colour 4 is a marker: reading 0 for car 3 afterwards shows that nothing of the damaged text
    // was used.
    const std::string good = UpgradesXml::Serialize({{car(3, 4)}});
    struct Case { const char* name; std::string text; };
    // The first cut ends inside an attribute name, at "installed_"; the second drops the last four
    // characters, leaving "</Informati" as the closing tag. The rest are complete or empty texts
    // of the wrong shape, except the last, where a single unreadable number condemns the whole
    // file.
    const Case cases[] = {
        {"cut mid-record", good.substr(0, good.find("installed_tuning") + 10)},
        {"cut before the root closes", good.substr(0, good.size() - 4)},
        {"empty", ""},
        {"foreign root", "<Upgrades><Upgrade car_index=\"3\" car_color=\"4\" /></Upgrades>"},
        {"foreign root around the list", "<Records><Upgrades><Upgrade car_index=\"3\" car_color=\"4\" /></Upgrades></Records>"},
        {"no list", "<Information><Scores /></Information>"},
        {"number not a number", "<Information><Upgrades><Upgrade car_index=\"3\" cur_braking=\"fast\" /></Upgrades></Information>"},
    };
    for (const Case& c : cases) {
        writeFile(path(), c.text);
        UpgradesXml upgrades = load();
        EXPECT_EQ(readFile(path()), resource("Upgrades")) << c.name;
        EXPECT_EQ(upgrades.LoadColor(3), 0) << c.name;
        // The rejected text is kept unchanged beside the new file, even when it is empty.
        EXPECT_EQ(readFile(path() + ".damaged"), c.text) << c.name;
        std::filesystem::remove(path() + ".damaged");
    }
}

TEST_F(UpgradesXmlTest, ValuesAreRangeCheckedOnLoad) {
    // Good values for every field but the index. They follow the bad attribute in record 3, so
    // that record holds one name twice, and they stand alone in record 4.
    const std::string others = "car_color=\"2\" installed_upgrades=\"12311111\" installed_tuning=\"01200000\" "
                               "cur_acceleration=\"55\" cur_braking=\"40\" cur_handling=\"70\"";
    struct Case { const char* name; std::string attribute; };
    // Unlike a word in place of a number, these cost only their own field and not the file. Even
    // 99999999999, too big for an int, leaves the other fields readable.
    const Case cases[] = {
        {"negative colour", "car_color=\"-7\""},
        {"acceleration INT_MIN", "cur_acceleration=\"-2147483648\""},
        {"braking past the int range", "cur_braking=\"99999999999\""},
        {"100 000-digit upgrade text", "installed_upgrades=\"" + std::string(100000, '2') + "\""},
    };
    for (const Case& c : cases) {
        // The bad attribute comes first; the reader takes the first of a name.
        writeFile(path(), "<Information><Upgrades><Upgrade car_index=\"3\" " + c.attribute + " " + others +
                              " /><Upgrade car_index=\"4\" " + others + " /></Upgrades></Information>");
        UpgradesXml upgrades = load();
        // These flags pick the one field expected to fall back. For the long upgrade text, colour
        // is false and text is true, so the colour stays 2 and the upgrades become "11111111".
        const bool colour = c.attribute.starts_with("car_color");
        const bool text = c.attribute.starts_with("installed");
        EXPECT_EQ(upgrades.LoadColor(3), colour ? 0 : 2) << c.name;
        EXPECT_EQ(upgrades.LoadAcceleration(3), c.attribute.starts_with("cur_acc") ? 0 : 55) << c.name;
        EXPECT_EQ(upgrades.LoadBraking(3), c.attribute.starts_with("cur_brak") ? 0 : 40) << c.name;
        EXPECT_EQ(upgrades.LoadUpgrades(3), text ? "11111111" : "12311111") << c.name;
        EXPECT_EQ(upgrades.LoadTuning(3), "01200000") << c.name;
        EXPECT_EQ(upgrades.LoadColor(4), 2) << c.name;  // the other car is untouched
        // Records are numbered from 1 by position, so car 3, the first in the file, is record 1.
        EXPECT_TRUE(log_.contains("Upgrades record 1: ")) << c.name;
        // Without this, a line logged for one case would satisfy the check in the next.
        log_.clear();
    }
}

TEST_F(UpgradesXmlTest, NoPrefixOfAFileReadsAsAValidDocument) {
    const std::string good = UpgradesXml::Serialize({{car(3, 4), car(7)}});
    // Just past the last '>'. The newline after it is not counted, because the text without it is
    // already a whole document.
    const size_t complete = good.rfind('>') + 1;
    for (size_t cut = 0; cut < complete; ++cut)
        EXPECT_FALSE(UpgradesXml::Parse(good.substr(0, cut))) << "cut at " << cut;
}

TEST_F(UpgradesXmlTest, SavedTuningSurvivesASceneLoad) {
    // The object is gone at the end of this statement, so the next load() can only get the value
    // from the file.
    load().SaveTuning(3, "01200000");
    EXPECT_EQ(load().LoadTuning(3), "01200000");
    EXPECT_EQ(load().LoadTuning(2), "00000000");
}

TEST_F(UpgradesXmlTest, EveryStoreReachesItsOwnFieldOnly) {
    // Car 3 has a neighbour on each side, so a store that hits the wrong record shows up in the
    // whole-state comparison.
    install({{car(0), car(3), car(7)}});
    UpgradesXml upgrades = load();
    // The three numbers stored below all differ, so two fields swapped on the way in or out cannot
    // cancel out unseen.
    upgrades.SaveColor(3, 5);
    upgrades.SaveUpgrades(3, "23411111");
    upgrades.SaveTuning(3, "10000002");
    upgrades.SaveAcceleration(3, 120);
    upgrades.SaveBraking(3, 45);
    upgrades.SaveHandling(3, 60);
    UpgradesXml reloaded = load();
    EXPECT_EQ(reloaded.State(), (UpgradeState{{car(0), {3, 5, "23411111", "10000002", 120, 45, 60}, car(7)}}));
    EXPECT_EQ(reloaded.LoadColor(3), 5);
    EXPECT_EQ(reloaded.LoadUpgrades(3), "23411111");
    EXPECT_EQ(reloaded.LoadAcceleration(3), 120);
    EXPECT_EQ(reloaded.LoadBraking(3), 45);
    EXPECT_EQ(reloaded.LoadHandling(3), 60);
}

TEST_F(UpgradesXmlTest, AnUnknownCarGetsDefaultsAndItsStoresRewriteTheSameContent) {
    const UpgradeState state{{car(0, 1), car(3, 2)}};
    install(state);
    UpgradesXml upgrades = load();
    EXPECT_EQ(upgrades.LoadColor(99), 0);
    EXPECT_EQ(upgrades.LoadUpgrades(99), "11111111");
    EXPECT_EQ(upgrades.LoadTuning(99), "00000000");
    EXPECT_EQ(upgrades.LoadHandling(99), 0);
    // With the file gone, its return proves that the store wrote it. The content is the old state
    // because a store never adds a record for car 99.
    std::filesystem::remove(path());
    EXPECT_TRUE(upgrades.SaveColor(99, 4));
    EXPECT_EQ(readFile(path()), UpgradesXml::Serialize(state));
}

TEST_F(UpgradesXmlTest, UnusableDigitTextsGiveTheirDefaultsWithALogLine) {
    // Cars 4 to 6 have texts that are absent, too short, not all digits or empty. Cars 7 and 8
    // mark the limits: upgrades need at least three digits (two fail, three pass) and tuning at
    // least eight (seven fail, eight pass).
    writeFile(path(), "<Information><Upgrades>"
                      "<Upgrade car_index='4' car_color='2'/>"
                      "<Upgrade car_index='5' installed_upgrades='12' installed_tuning='0000000'/>"
                      "<Upgrade car_index='6' installed_upgrades='1x3' installed_tuning=''/>"
                      "<Upgrade car_index='7' installed_upgrades='123' installed_tuning='000000009'/>"
                      "<Upgrade car_index='8' installed_upgrades='999' installed_tuning='99999999'/>"
                      "</Upgrades></Information>");
    UpgradesXml upgrades = load();
    EXPECT_EQ(upgrades.LoadColor(4), 2);
    EXPECT_EQ(upgrades.LoadAcceleration(4), 0);
    EXPECT_EQ(upgrades.LoadBraking(4), 0);
    EXPECT_EQ(upgrades.LoadHandling(4), 0);
    for (int index : {4, 5, 6}) {
        // Cleared after loading, so the lines expected below must come from the look-ups for this
        // car.
        log_.clear();
        EXPECT_EQ(upgrades.LoadUpgrades(index), "11111111") << index;
        EXPECT_EQ(upgrades.LoadTuning(index), "00000000") << index;
        EXPECT_TRUE(log_.contains("installed_upgrades of car " + std::to_string(index))) << index;
        EXPECT_TRUE(log_.contains("installed_tuning of car " + std::to_string(index))) << index;
    }
    // Just long enough is fine; the garage carries the rest along.
    EXPECT_EQ(upgrades.LoadUpgrades(7), "123");
    EXPECT_EQ(upgrades.LoadTuning(7), "000000009");
    // Every digit counts, 9 as much as 0: a ninth upgrade, a tenth part choice.
    EXPECT_EQ(upgrades.LoadUpgrades(8), "999");
    EXPECT_EQ(upgrades.LoadTuning(8), "99999999");
}

TEST_F(UpgradesXmlTest, OnlyTheFirstOfTwoRecordsOfACarCounts) {
    // Both records survive loading and saving; look-ups and stores stop at the first, so colour 2
    // in the second never changes.
    install({{car(3, 1), car(3, 2)}});
    UpgradesXml upgrades = load();
    EXPECT_EQ(upgrades.LoadColor(3), 1);
    upgrades.SaveColor(3, 6);
    EXPECT_EQ(UpgradesXml::Load(path()), (UpgradeState{{car(3, 6), car(3, 2)}}));
}

TEST_F(UpgradesXmlTest, WithoutAnyRecordsLookUpsGiveDefaultsAndNothingIsWritten) {
    // There is no file yet and now no default to create one from, so the object holds no state at
    // all and a store must report failure.
    engine::resources::setRoot(tempPath("no-resources"));
    UpgradesXml upgrades = load();
    EXPECT_FALSE(upgrades.State());
    EXPECT_EQ(upgrades.LoadTuning(3), "00000000");
    EXPECT_FALSE(upgrades.SaveTuning(3, "01200000"));
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(UpgradesXmlTest, AWriteThatFailsAnywhereKeepsThePreviousFile) {
    // For a short write, bytes is how much gets through before the failure. SIZE_MAX stands for
    // one byte less than the full text, whose size is known only later.
    struct Case { const char* name; WriteFault fault; size_t bytes; };
    const Case cases[] = {
        {"open", WriteFault::Open, 0},
        {"nothing written", WriteFault::ShortWrite, 0},
        {"cut in the declaration", WriteFault::ShortWrite, 10},
        {"cut mid-record", WriteFault::ShortWrite, 250},
        {"all but the last byte", WriteFault::ShortWrite, SIZE_MAX},
        {"fsync", WriteFault::Fsync, 0},
        {"rename", WriteFault::Rename, 0},
    };
    const UpgradeState before{{car(2), car(3, 1, "01200000")}};
    // The size of the text the failing store would write: the same two cars with the new tuning
    // already in place.
    const size_t newSize = UpgradesXml::Serialize({{car(2), car(3, 1, "99999999")}}).size();
    for (const Case& c : cases) {
        install(before);
        UpgradesXml upgrades = load();
        // Set only after install and load() are done, so that the fault meets the store under
        // test.
        engine::files::injectWriteFault(c.fault, c.bytes == SIZE_MAX ? newSize - 1 : c.bytes);
        EXPECT_FALSE(upgrades.SaveTuning(3, "99999999")) << c.name;
        // Read directly first, because load() replaces a damaged file with the default and could
        // hide what the failed write left behind.
        EXPECT_EQ(UpgradesXml::Load(path()), before) << c.name;
        EXPECT_EQ(load().LoadTuning(3), "01200000") << c.name;
    }
}

} // namespace
} // namespace game
