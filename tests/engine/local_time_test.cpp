// The local date-and-time text form and calendar arithmetic of the daily bonus.
#include "engine/core/local_time.h"

#include <gtest/gtest.h>

namespace {

using engine::LocalDateTime;
namespace lt = engine::local_time;

// Fixed dates pin the text form, the calendar arithmetic and the replaceable clock of
// engine::local_time. Writing and reading are checked as inverses, as are adding seconds and
// taking a difference, and the reader must also refuse near misses of the written form.
TEST(LocalTime, TheTextFormReadsBackExactly) {
    for (const LocalDateTime t : {LocalDateTime{2026, 12, 24, 9, 30, 5}, LocalDateTime{2024, 2, 29, 23, 59, 59},
                                  LocalDateTime{1999, 1, 1, 0, 0, 0}}) {
        const std::string text = lt::format(t);
        // Four digits of year, five two-digit fields and five separators make 19.
        ASSERT_EQ(text.size(), 19u) << text;
        EXPECT_EQ(lt::parse(text), t) << text;
    }
    EXPECT_EQ(lt::format({2026, 3, 7, 4, 5, 6}), "2026-03-07 04:05:06");
}

TEST(LocalTime, AnythingButThatFormIsRefused) {
    // Right layout is not enough: 2026 has no 29 February, though the test above accepts that day
    // in 2024.
    for (const char* text : {"", "2026-12-24", "2026-12-24 9:30:05", "2026-12-24T09:30:05", "12/24/2026 09:30:05",
                             "2026-13-01 00:00:00", "2026-02-29 00:00:00", "2026-04-31 00:00:00",
                             "2026-12-24 24:00:00", "2026-12-24 10:60:00", "2026-12-24 10:00:60",
                             "2026-12-24 09:30:05 ", "+026-12-24 09:30:05", "24.12.2026 09:30:05"}) {
        EXPECT_FALSE(lt::parse(text)) << text;
    }
}

TEST(LocalTime, DifferencesRunOnTheCalendar) {
    const LocalDateTime eve{2026, 12, 31, 23, 0, 0};
    EXPECT_EQ(lt::secondsBetween(eve, {2027, 1, 1, 1, 0, 0}), 2 * 3600);
    EXPECT_EQ(lt::secondsBetween({2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}), 2 * 86400);  // leap day
    EXPECT_EQ(lt::secondsBetween({2026, 2, 28, 12, 0, 0}, {2026, 3, 1, 12, 0, 0}), 86400);
    EXPECT_EQ(lt::secondsBetween({2027, 1, 1, 0, 0, 0}, eve), -3600);
    // The last offset, 400 days and 7 seconds, crosses all of 2027 and lands on 4 February 2028.
    for (long long s : {0LL, 1LL, -1LL, 86400LL, -86401LL, 400LL * 86400 + 7}) {
        EXPECT_EQ(lt::secondsBetween(eve, lt::addSeconds(eve, s)), s) << s;
    }
    EXPECT_EQ(lt::addSeconds(eve, 3600), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
}

TEST(LocalTime, ATestClockStandsInForTheDevice) {
    lt::setClock([] { return LocalDateTime{2030, 6, 1, 12, 0, 0}; });
    EXPECT_EQ(lt::now(), (LocalDateTime{2030, 6, 1, 12, 0, 0}));
    // The clock outlives this test, so it is reset here; the real time is unknown, hence only its
    // text form is checked.
    lt::setClock(nullptr);
    EXPECT_TRUE(lt::parse(lt::format(lt::now())));
}

} // namespace
