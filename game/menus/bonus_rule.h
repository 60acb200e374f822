#pragma once
// When the daily bonus is offered, as a rule on the stored "LastPlayTime", the clock and the
// wallet, apart from the panels that show it.
#include "engine/core/local_time.h"

#include <optional>
#include <string>

namespace game {

// What one entry into the menu decides: whether to offer the bonus, and the text to store
// under "LastPlayTime" (nothing when the stored one stays).
struct BonusDecision {
    bool offer = false;
    std::optional<std::string> store;
    bool operator==(const BonusDecision&) const = default;
};

// `stored`: the "LastPlayTime" text, if any; `money`: the wallet's amount now.
//  - first launch (nothing stored): store now; offer when the wallet is empty;
//  - more than 24 hours since the stored time: offer and store now;
//  - a text that is no time of ours: store now, no offer (logged);
//  - the clock set back: no offer; the stored time stays unless it is more than a day ahead,
//    when it comes back to now (logged), so a clock once set far ahead does not hold the bonus
//    off for as long.
BonusDecision decideDailyBonus(const std::optional<std::string>& stored, const engine::LocalDateTime& now,
                               int money);

} // namespace game
