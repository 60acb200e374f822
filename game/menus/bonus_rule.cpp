#include "game/menus/bonus_rule.h"

#include "engine/core/log.h"

namespace game {
namespace {
constexpr long long kDay = 24 * 60 * 60;
} // namespace

BonusDecision decideDailyBonus(const std::optional<std::string>& stored, const engine::LocalDateTime& now,
                               int money) {
    namespace lt = engine::local_time;
    const std::string nowText = lt::format(now);
    if (!stored) return {money == 0, nowText};   // the first launch
    const std::optional<engine::LocalDateTime> last = lt::parse(*stored);
    if (!last) {
        // Not a time this game wrote: the day starts again from now, and nothing is paid for it.
        engine::log::warning("BONUS", "LastPlayTime \"" + *stored + "\" is not a date; counting a day from now");
        return {false, nowText};
    }
    const long long since = lt::secondsBetween(*last, now);
    if (since < 0) {
        // The clock was set back. Within a day (a time zone, a clock put right) the stored time
        // stays, so moving the clock back and forth pays nothing; further back, the stored time
        // would hold the bonus off for as long as the clock was wrong, so it comes back to now.
        if (-since <= kDay) return {false, std::nullopt};
        engine::log::warning("BONUS", "LastPlayTime " + *stored + " is more than a day ahead of the clock; counting from now");
        return {false, nowText};
    }
    if (since > kDay) return {true, nowText};
    return {false, std::nullopt};
}

} // namespace game
