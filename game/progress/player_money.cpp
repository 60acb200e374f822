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
        expected = Utilities::Md5Sum(MoneyText(playerMoney));
    }
    std::optional<std::string> stored;
    if (engine::Prefs::hasKey(prefkeys::MoneyVerify))
        stored = engine::Prefs::getString(prefkeys::MoneyVerify);
    if (expected && expected != stored) {
        engine::log::info("MONEY", "check value does not match, money reset");
        playerMoney = 0;
        SaveMoney();
    }
    ShowMoney();
}

void PlayerMoney::SaveMoney() {
    engine::Prefs::setInt(prefkeys::PlayerMoney, playerMoney);
    engine::Prefs::setString(prefkeys::MoneyVerify, Utilities::Md5Sum(MoneyText(playerMoney)));
}

void PlayerMoney::AddPlayerMoney(int money) {
    // Signed overflow is undefined; a wallet at the limit stays there.
    int64_t sum = int64_t{playerMoney} + int64_t{money};
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    if (sum < lo || sum > hi) engine::log::info("MONEY", "amount held at the limit");
    playerMoney = static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
    SaveMoney();
    ShowMoney();
}

void PlayerMoney::ShowMoney() {
    if (moneyTxt) moneyTxt(MoneyText(playerMoney));
}

} // namespace game
