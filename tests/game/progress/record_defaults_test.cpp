// The committed default texts (written by tools/gen_record_defaults.py) against what the game
// expects of them: every triple it reads and writes, every car of the roster, right hashes.
#include "game/core/car_roster.h"
#include "game/progress/record_text.h"
#include "game/progress/scores_xml.h"
#include "game/progress/upgrades_xml.h"
#include "game/progress/utilities.h"

#include "engine/core/resources_text.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RecordDefaults, CommittedTextsMatchTheCode) {
    ScoreState scores;
    const std::string zeroId = Utilities::Md5Sum(record_text::ScoreHashText(0.0f));
    for (int level = 0; level <= 1; ++level)
        for (int mode = 1; mode <= 6; ++mode)
            for (int lane = 0; lane <= 3; ++lane) scores.Scores.push_back({level, mode, lane, 0.0f, zeroId});

    UpgradeState upgrades;
    for (const RosterCar& rosterCar : kCarRoster)
        upgrades.Upgrades.push_back({rosterCar.realCarIndex, 0, UpgradesXml::kDefaultUpgrades,
                                     UpgradesXml::kDefaultTuning, 0, 0, 0});

    EXPECT_EQ(engine::resources::text("Scores"), ScoresXml::Serialize(scores))
        << "run tools/gen_record_defaults.py";
    EXPECT_EQ(engine::resources::text("Upgrades"), UpgradesXml::Serialize(upgrades))
        << "run tools/gen_record_defaults.py";
}

} // namespace
} // namespace game
