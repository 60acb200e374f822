// The game killed in the middle of storing money: the next start must find the wallet as it
// was before the change or as it is after, never an amount without its check value (which
// the next load would take as tampering and reset to 0).
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/player_money.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml.h"
#include "game/progress/upgrades_xml.h"
#include "game/progress/utilities.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/support/kill_at_step.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Prefs;
using test_support::KillResult;

class ProgressKillTest : public testing::ProgressTest {
protected:
    // Has to name the file of the store that the fixture keeps open: the last test locks this path
    // through its own SQLite handle and expects Prefs to be refused.
    std::string db() const { return dir_ + "/prefs.db"; }
};

// Moves the kill point one step further each round. A round starts again from a stored 1000, runs
// the change until it is killed, then loads a new wallet as the next start would. The number of
// steps need not be known, because the loop ends with the first run that gets through.
TEST_F(ProgressKillTest, AKillAtAnyStepOfAWalletWriteLeavesTheOldOrTheNewState) {
    constexpr int kStart = 1000;
    const std::string carKey = prefkeys::CarOpen(5);
    struct Case {
        const char* name;
        std::function<void(PlayerMoney&)> change;
        int after;
        // Set when the change also writes car keys, which then have to agree with the money.
        bool buysTheCar;
    };
    const Case cases[] = {
        {"pay-out of a run", [](PlayerMoney& w) { w.AddPlayerMoney(250); }, kStart + 250, false},
        {"purchase of a car",
         [&](PlayerMoney& w) {
             // Price and keys go in as one call, so they have to land together. A kill may leave
             // 1000 and no car, or 700 and car 5 open and selected, but no mixture of the two.
             w.AddPlayerMoney(-300, Prefs::Batch()
                                        .setInt(carKey, 1)
                                        .setInt(prefkeys::SelectedCarIndex, 3)
                                        .setInt(prefkeys::SelectedRealCarIndex, 5));
         },
         kStart - 300, true},
    };
    // Every round opens and closes the store itself, and the killed run opens its own connection,
    // so none is held open here while that run works.
    Prefs::close();
    for (const Case& c : cases) {
        int sawOld = 0, sawNew = 0;
        for (int killAt = 0;; ++killAt) {
            SCOPED_TRACE(std::string(c.name) + ", killed after step " + std::to_string(killAt));
            ASSERT_TRUE(Prefs::open(db()));
            // Drops the car keys that an earlier round may have stored; otherwise an unchanged
            // wallet would seem to own the car.
            Prefs::deleteAll();
            // MoneyWrites supplies the amount together with its check value, without which the
            // load would reset the wallet to 0.
            ASSERT_TRUE(Prefs::commit(PlayerMoney::MoneyWrites(kStart)));
            Prefs::close();

            KillResult result = test_support::runKilledAfterStep(killAt, [&] {
                Prefs::open(db());
                PlayerMoney wallet;
                wallet.LoadMoney();
                c.change(wallet);
            });
            ASSERT_NE(result, KillResult::Failed);
            // The run ended before reaching its kill point, so every earlier point has been tried.
            // The store is closed at this moment, as the next case expects.
            if (result == KillResult::Finished) break;

            // The next start.
            ASSERT_TRUE(Prefs::open(db()));
            // Only messages from the following load may count, not those of earlier rounds.
            log_.clear();
            PlayerMoney wallet;
            wallet.LoadMoney();
            EXPECT_FALSE(log_.contains("check value does not match"));
            ASSERT_TRUE(wallet.playerMoney == kStart || wallet.playerMoney == c.after) << wallet.playerMoney;
            // The amount decides which state this round left behind; the car keys are then held
            // against that decision.
            const bool changed = wallet.playerMoney == c.after;
            (changed ? sawNew : sawOld)++;
            if (c.buysTheCar) {
                // With 1000 in the wallet the key must be absent and the selected index must fall
                // back to the -1 passed in; with 700 the key exists and the index is 5.
                EXPECT_EQ(Prefs::hasKey(carKey), changed);
                EXPECT_EQ(Prefs::getInt(prefkeys::SelectedRealCarIndex, -1), changed ? 5 : -1);
            }
            Prefs::close();
        }
        // Both outcomes must occur. If every kill fell on the same side of the commit, the checks
        // above would pass without having tried the moment of change.
        EXPECT_GT(sawOld, 0) << c.name;
        EXPECT_GT(sawNew, 0) << c.name;
    }
    ASSERT_TRUE(Prefs::open(db()));
}

// The same moving kill point, applied to the two record files: after each kill the file must give
// either the value from before the save or the saved one.
TEST_F(ProgressKillTest, AKillAtAnyStepOfARecordFileWriteLeavesTheOldOrTheNewFile) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> isOld, isNew;  // read as the next start reads
    };
    // Builds a new instance on every call, so the value comes from the file and not from memory.
    auto best = [] {
        ScoresXml scores;
        scores.LoadOrCreate();
        return scores.LoadScore(0, 1, 0);
    };
    auto colour = [] {
        UpgradesXml upgrades;
        upgrades.LoadOrCreate();
        return upgrades.LoadColor(3);
    };
    const Case cases[] = {
        {"a new best score", [] { ScoresXml s; s.LoadOrCreate(); s.SaveScore(0, 1, 0, 900.0f); },
         [&] { return best() == 0.0f; }, [&] { return best() == 900.0f; }},
        {"a garage change", [] { UpgradesXml u; u.LoadOrCreate(); u.SaveColor(3, 5); },
         [&] { return colour() == 0; }, [&] { return colour() == 5; }},
    };
    Prefs::close();
    const std::string data = engine::files::dataDir();
    for (const Case& c : cases) {
        int sawOld = 0, sawNew = 0;
        for (int killAt = 0;; ++killAt) {
            SCOPED_TRACE(std::string(c.name) + ", killed after call " + std::to_string(killAt));
            // A value saved in an earlier round would otherwise be taken for the result of this
            // one.
            std::filesystem::remove_all(data);
            std::filesystem::create_directories(data);
            ScoresXml().LoadOrCreate();  // the defaults, as a first start writes them
            UpgradesXml().LoadOrCreate();

            KillResult result = test_support::runKilledAfterStep(killAt, c.change);
            ASSERT_NE(result, KillResult::Failed);
            if (result == KillResult::Finished) break;

            // The next start: the interrupted write's temporary goes, the file reads whole.
            engine::files::removeStaleTemporaries(data);
            const bool old = c.isOld(), fresh = c.isNew();
            EXPECT_TRUE(old || fresh);
            (fresh ? sawNew : sawOld)++;
            // A torn file would be replaced by the default, whose score 0 and colour 0 equal the
            // old values, so isOld alone would not notice. The .damaged copy left beside it would
            // show it.
            for (const auto& entry : std::filesystem::directory_iterator(data)) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
                EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
            }
        }
        EXPECT_GT(sawOld, 0) << c.name;
        EXPECT_GT(sawNew, 0) << c.name;
    }
    ASSERT_TRUE(Prefs::open(db()));
}

TEST_F(ProgressKillTest, APurchaseTheStoreRefusesCostsNothing) {
    ASSERT_TRUE(Prefs::commit(PlayerMoney::MoneyWrites(800)));
    PlayerMoney wallet;
    std::vector<std::string> label;
    wallet.moneyTxt = [&](const std::string& text) { label.push_back(text); };
    wallet.LoadMoney();
    // Forgets whatever the load displayed, so that the label list holds only what the purchases
    // send.
    label.clear();

    // Another process holds the store locked for longer than the store waits.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &holder), SQLITE_OK);
    // An exclusive transaction on a second connection keeps Prefs from writing until the ROLLBACK
    // below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(wallet.AddPlayerMoney(-500, Prefs::Batch().setInt(prefkeys::CarOpen(7), 1)));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // The refusal must leave no trace: memory still holds 800 and not 300, the label was not
    // called, and the car key is missing.
    EXPECT_EQ(wallet.playerMoney, 800);
    EXPECT_TRUE(label.empty());
    EXPECT_FALSE(Prefs::hasKey(prefkeys::CarOpen(7)));
    EXPECT_TRUE(log_.contains("MONEY: purchase not stored; the wallet keeps 800"));

    // Once the store is free the same purchase goes through whole.
    EXPECT_TRUE(wallet.AddPlayerMoney(-500, Prefs::Batch().setInt(prefkeys::CarOpen(7), 1)));
    EXPECT_EQ(wallet.playerMoney, 300);
    EXPECT_EQ(label, std::vector<std::string>{"300"});
    // A second wallet reads the 300 from the store, which shows that the amount was saved with a
    // matching check value.
    PlayerMoney next;
    next.LoadMoney();
    EXPECT_EQ(next.playerMoney, 300);
    EXPECT_EQ(Prefs::getInt(prefkeys::CarOpen(7)), 1);
}

} // namespace
} // namespace game
