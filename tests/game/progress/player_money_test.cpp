/*
 * Checks that the wallet is stored as two preferences, the amount and the MD5 sum of its decimal
 * text, and that an amount without its matching sum loads as zero. The helpers write and read both
 * keys directly, so a test can store a mismatched pair or see exactly what a wallet wrote. Loading
 * a second wallet stands for the next start of the game, since only the preferences carry over.
 * The closing tests cover the stored version code and the names of the car unlock keys.
 */
#include "game/progress/patches.h"
#include "game/progress/player_money.h"
#include "game/progress/pref_keys.h"
#include "game/progress/utilities.h"
#include "tests/game/progress/progress_fixture.h"

#include <cctype>
#include <climits>
#include <vector>

namespace game {
namespace {

using engine::Prefs;

class PlayerMoneyTest : public testing::ProgressTest {
protected:
    // A wallet as a scene creates it, with its label recorded.
    PlayerMoney load(int startValue = 0) {
        // The start value and the label are set before LoadMoney, which keeps the one when nothing
        // is stored and writes its first text to the other. The label captures the fixture, so a
        // wallet must not outlive its test.
        PlayerMoney wallet;
        wallet.playerMoney = startValue;
        wallet.moneyTxt = [this](const std::string& text) { label_.push_back(text); };
        wallet.LoadMoney();
        return wallet;
    }
    // Stores the check value as given, matching or not.
    static void store(int amount, const std::string& check) {
        Prefs::setInt(prefkeys::PlayerMoney, amount);
        Prefs::setString(prefkeys::MoneyVerify, check);
    }
    // The default INT_MIN + 1 is an amount no test expects, so a missing key cannot pass for a
    // stored 0 or INT_MIN.
    static bool signedAs(int amount) {
        return Prefs::getInt(prefkeys::PlayerMoney, INT_MIN + 1) == amount &&
               Prefs::getString(prefkeys::MoneyVerify) == Utilities::Md5Sum(std::to_string(amount));
    }
    std::vector<std::string> label_;
};

TEST_F(PlayerMoneyTest, FirstStartKeepsTheStartValueAndWritesNothingUntilTheFirstChange) {
    PlayerMoney wallet = load(250);
    EXPECT_EQ(wallet.playerMoney, 250);
    EXPECT_FALSE(Prefs::hasKey(prefkeys::PlayerMoney));
    EXPECT_FALSE(Prefs::hasKey(prefkeys::MoneyVerify));
    EXPECT_EQ(label_, std::vector<std::string>{"250"});

    wallet.AddPlayerMoney(100);
    EXPECT_TRUE(signedAs(350));
    EXPECT_EQ(load().playerMoney, 350);
}

// Each wallet starts with 77, so a result of 0 shows a reset and not a fall back to the start
// value. The zero is stored and signed during loading, before any change of money.
TEST_F(PlayerMoneyTest, AStoredAmountWithoutItsCheckValueBecomesZero) {
    struct Case { const char* name; bool writeCheck; std::string check; };
    // A well-formed sum, but of another amount than the 9000 stored below.
    const std::string ofOther = Utilities::Md5Sum("500");
    const Case cases[] = {
        {"amount edited by hand", true, ofOther},
        {"check value deleted", false, ""},
        {"check value in uppercase", true, [] {
             std::string s = Utilities::Md5Sum("9000");
             // The cast is needed because toupper is undefined for negative char values.
             for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return s;
         }()},
        {"empty check value", true, ""},
    };
    for (const Case& c : cases) {
        Prefs::deleteAll();
        Prefs::setInt(prefkeys::PlayerMoney, 9000);
        // Keeps a missing check value apart from one stored as an empty string.
        if (c.writeCheck) Prefs::setString(prefkeys::MoneyVerify, c.check);
        EXPECT_EQ(load(77).playerMoney, 0) << c.name;
        EXPECT_TRUE(signedAs(0)) << c.name;
    }
}

// Without an amount this counts as a first start: the start value stays, and loading neither
// writes an amount nor touches the stale check value.
TEST_F(PlayerMoneyTest, ACheckValueWithoutAnAmountIsIgnored) {
    Prefs::setString(prefkeys::MoneyVerify, "stale");
    EXPECT_EQ(load(40).playerMoney, 40);
    EXPECT_FALSE(Prefs::hasKey(prefkeys::PlayerMoney));
    EXPECT_EQ(Prefs::getString(prefkeys::MoneyVerify), "stale");
}

TEST_F(PlayerMoneyTest, NegativeAmountsAreStoredAndSignedLikeAnyOther) {
    PlayerMoney wallet = load();
    wallet.AddPlayerMoney(-1250);
    EXPECT_EQ(wallet.playerMoney, -1250);
    EXPECT_TRUE(signedAs(-1250));
    EXPECT_EQ(Prefs::getString(prefkeys::MoneyVerify), Utilities::Md5Sum("-1250"));
    EXPECT_EQ(load().playerMoney, -1250);
    EXPECT_EQ(label_.back(), "-1250");
}

TEST_F(PlayerMoneyTest, AddingZeroRewritesBothKeysAndRefreshesTheLabel) {
    store(700, Utilities::Md5Sum("700"));
    PlayerMoney wallet = load();
    Prefs::deleteKey(prefkeys::MoneyVerify);  // shows the rewrite
    // Loading has already written "700" to the label, so the list is emptied to show the text from
    // the addition alone.
    label_.clear();
    wallet.AddPlayerMoney(0);
    EXPECT_TRUE(signedAs(700));
    EXPECT_EQ(label_, std::vector<std::string>{"700"});
}

// Sums stop at the nearer limit instead of wrapping: INT_MAX - 5 plus 10 gives INT_MAX. The last
// case stays in range, INT_MAX + INT_MIN = -1, and must come out exact although both operands are
// limits.
TEST_F(PlayerMoneyTest, SumsPastTheIntRangeStopAtTheLimit) {
    struct Case { int start; int add; int expected; };
    const Case cases[] = {
        {INT_MAX - 5, 10, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 5, -10, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    for (const Case& c : cases) {
        // The start amount needs its matching sum, or loading would reset it to zero.
        store(c.start, Utilities::Md5Sum(std::to_string(c.start)));
        PlayerMoney wallet = load();
        ASSERT_EQ(wallet.playerMoney, c.start);
        wallet.AddPlayerMoney(c.add);
        EXPECT_EQ(wallet.playerMoney, c.expected) << c.start << " + " << c.add;
        EXPECT_TRUE(signedAs(c.expected));
    }
}

using PatchesTest = testing::ProgressTest;

// Start has to read the stored code before it writes the new one. The old code is therefore 0 on a
// first start, 12 when 12 starts again, and still 12 when 13 replaces it.
TEST_F(PatchesTest, StoresThisVersionAndRemembersTheLastOne) {
    Patches first;
    first.newVersionCode = 12;
    first.Start();
    EXPECT_EQ(first.oldVersionCode, 0);

    Patches again;  // the same scene started a second time
    again.newVersionCode = 12;
    again.Start();
    EXPECT_EQ(again.oldVersionCode, 12);
    EXPECT_EQ(Prefs::getInt(prefkeys::VersionCode), 12);

    Patches next;  // an update
    next.newVersionCode = 13;
    next.Start();
    EXPECT_EQ(next.oldVersionCode, 12);
    EXPECT_EQ(Prefs::getInt(prefkeys::VersionCode), 13);
}

// The index goes into the key as plain decimal, with no offset and no padding.
TEST(PrefKeys, CarUnlockKeyCarriesTheRealIndex) {
    EXPECT_EQ(prefkeys::CarOpen(5), "Car5Open");
    EXPECT_EQ(prefkeys::CarOpen(32), "Car32Open");
}

} // namespace
} // namespace game
