#pragma once
// The device's local date and time of day, to the second, with one fixed text form that reads
// the same on every device and in every language: "2026-12-24 09:30:05".
//
// Differences are taken on the calendar as the wall clock shows it (no time zone, no daylight
// saving), which is what a player means by "a day later".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;    // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;   // 0-23, 0-59, 0-59
    auto operator<=>(const LocalDateTime&) const = default;
};

namespace local_time {

// The current local date and time (or the test clock's, while one is set).
LocalDateTime now();
// Replaces the device clock (tests, demos); an empty function puts the device clock back.
void setClock(std::function<LocalDateTime()> clock);

// "YYYY-MM-DD HH:MM:SS".
std::string format(const LocalDateTime& t);
// Exactly the form format() writes, with a real calendar date; nullopt for anything else.
std::optional<LocalDateTime> parse(std::string_view text);

// Seconds from `from` to `to` on the wall-clock calendar (negative when `to` is earlier).
long long secondsBetween(const LocalDateTime& from, const LocalDateTime& to);
// `t` moved by a number of seconds (either sign), on the same calendar.
LocalDateTime addSeconds(const LocalDateTime& t, long long seconds);

} // namespace local_time
} // namespace engine
