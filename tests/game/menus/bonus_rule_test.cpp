// When the daily bonus is offered: first launch, the 24-hour line, a clock set back, and a
// stored time that is not one of ours.
#include "engine/core/log.h"
#include "game/menus/bonus_rule.h"

#include <gtest/gtest.h>

namespace game {
namespace {

namespace lt = engine::local_time;

TEST(DailyBonusRule, OffersOnceADayAndStoresTheTimeOfTheOffer) {
    const engine::LocalDateTime now{2026, 12, 24, 9, 30, 0};
    const std::string nowText = "2026-12-24 09:30:00";
    // A negative argument gives a time ahead of now: ago(-3600) is 10:30 the same day, as if the
    // clock had since been set back an hour.
    auto ago = [&](long long s) { return std::optional<std::string>(lt::format(lt::addSeconds(now, -s))); };
    struct Case { const char* name; std::optional<std::string> stored; int money; BonusDecision want; };
    const long long day = 24 * 3600;
    // Each wanted pair is the offer and the time to store, where nullopt leaves the stored time
    // alone. The line is strict: exactly 24 hours offers nothing, one second more does. The wallet
    // matters only when nothing is stored. With the clock three days behind, now is stored without
    // an offer; otherwise the wait would last until the clock passed the old time again.
    for (const Case& c : {
             Case{"first launch, empty wallet", std::nullopt, 0, {true, nowText}},
             Case{"first launch, money already there", std::nullopt, 250, {false, nowText}},
             Case{"exactly a day", ago(day), 0, {false, std::nullopt}},
             Case{"a day and a second", ago(day + 1), 0, {true, nowText}},
             Case{"thirty hours, money in the wallet", ago(30 * 3600), 9999, {true, nowText}},
             Case{"a minute after the last offer", ago(60), 0, {false, std::nullopt}},
             Case{"clock an hour behind the stored time", ago(-3600), 0, {false, std::nullopt}},
             Case{"clock exactly a day behind", ago(-day), 0, {false, std::nullopt}},
             Case{"clock three days behind", ago(-3 * day), 0, {false, nowText}},
             Case{"another culture's form", std::string("12/24/2026 9:30:00 AM"), 0, {false, nowText}},
             Case{"empty text", std::string(""), 0, {false, nowText}},
         }) {
        EXPECT_EQ(decideDailyBonus(c.stored, now, c.money), c.want) << c.name;
    }
}

TEST(DailyBonusRule, TwoEntriesAMinuteApartThirtyHoursOnOfferOnce) {
    const engine::LocalDateTime first{2026, 12, 24, 9, 30, 0};
    std::optional<std::string> stored = lt::format(lt::addSeconds(first, -30 * 3600));
    BonusDecision d = decideDailyBonus(stored, first, 0);
    // Fatal, because the next step relies on a time having been stored.
    ASSERT_TRUE(d.offer && d.store);
    // Carries the decision forward as the stored time, so the second entry is measured from the
    // offer, 60 seconds ago, and not from thirty hours back.
    stored = d.store;
    d = decideDailyBonus(stored, lt::addSeconds(first, 60), 0);
    EXPECT_FALSE(d.offer);
    EXPECT_FALSE(d.store);
}

TEST(DailyBonusRule, BadStoredTimesAreLogged) {
    // Must exist before the call, whose result is ignored here; only the logged text counts.
    engine::log::Capture log;
    decideDailyBonus(std::string("yesterday"), {2026, 1, 1, 0, 0, 0}, 0);
    EXPECT_TRUE(log.contains("yesterday"));
}

} // namespace
} // namespace game
