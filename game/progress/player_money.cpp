/*
 * Keeps an amount in memory and in the preference store, paired with a hash of its decimal text.
 * Loading recomputes the hash and compares it with the stored one; both ways of changing the
 * amount write the pair through the same batch. LoadMoney has to run before the first change, or
 * that change would start from the in-memory value and overwrite the stored amount.
 */
#include "game/progress/player_money.h"

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/progress/utilities.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace game {

std::string PlayerMoney::MoneyText(int amount) { return std::to_string(amount); }

void PlayerMoney::LoadMoney() {
    std::optional<std::string> expected;
    if (engine::Prefs::hasKey(prefkeys::PlayerMoney)) {
        playerMoney = engine::Prefs::getInt(prefkeys::PlayerMoney, playerMoney);
        // Stays empty when no amount is stored, so a fresh store keeps the start value and skips
        // the check.
        expected = Utilities::Md5Sum(MoneyText(playerMoney));
    }
    std::optional<std::string> stored;
    if (engine::Prefs::hasKey(prefkeys::MoneyVerify))
        stored = engine::Prefs::getString(prefkeys::MoneyVerify);
    // A missing check value counts as different too, because an empty optional never equals a
    // filled one.
    if (expected && expected != stored) {
        engine::log::info("MONEY", "check value does not match, money reset");
        playerMoney = 0;
        // Stores a matching pair for 0, so the next load passes the check.
        SaveMoney();
    }
    ShowMoney();
}

engine::Prefs::Batch PlayerMoney::MoneyWrites(int amount) {
    return engine::Prefs::Batch()
        .setInt(prefkeys::PlayerMoney, amount)
        .setString(prefkeys::MoneyVerify, Utilities::Md5Sum(MoneyText(amount)));
}

bool PlayerMoney::SaveMoney() { return engine::Prefs::commit(MoneyWrites(playerMoney)); }

namespace {
// Signed overflow is undefined; a wallet at the limit stays there.
int clampedSum(int amount, int money) {
    // Summed in 64 bits so the overflow can be seen: 2147483600 + 100 gives 2147483700, which is
    // held at 2147483647.
    int64_t sum = int64_t{amount} + int64_t{money};
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    if (sum < lo || sum > hi) engine::log::info("MONEY", "amount held at the limit");
    return static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
}
} // namespace

void PlayerMoney::AddPlayerMoney(int money) {
    playerMoney = clampedSum(playerMoney, money);
    SaveMoney();
    ShowMoney();
}

bool PlayerMoney::AddPlayerMoney(int money, const engine::Prefs::Batch& alongside) {
    // Worked out in a local first, so a refused commit leaves playerMoney as it was.
    const int amount = clampedSum(playerMoney, money);
    engine::Prefs::Batch writes = MoneyWrites(amount);
    if (!engine::Prefs::commit(writes.add(alongside))) {
        engine::log::warning("MONEY", "purchase not stored; the wallet keeps " + MoneyText(playerMoney));
        return false;
    }
    playerMoney = amount;
    ShowMoney();
    return true;
}

void PlayerMoney::ShowMoney() {
    if (moneyTxt) moneyTxt(MoneyText(playerMoney));
}

} // namespace game
