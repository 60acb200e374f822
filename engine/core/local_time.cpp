/*
 * Does calendar arithmetic by turning a date and time into a count of seconds from 1970-01-01
 * 00:00:00 and back, without consulting a time zone. secondsBetween() subtracts two such counts;
 * addSeconds() shifts one and splits it again into days and time of day. Only now() reads the
 * device clock, and it gives way to the function held in testClock() while one is set.
 */
#include "engine/core/local_time.h"

#include <cstdio>
#include <ctime>

namespace engine::local_time {
namespace {

std::function<LocalDateTime()>& testClock() {
    static std::function<LocalDateTime()> clock;
    return clock;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long daysFromCivil(long long y, int m, int d) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last, so one formula gives the day of the year: 1 March is 0 and 29 February is 365.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    // Division truncates towards zero, so negative values are shifted first to round down: z = -1
    // gives era -1 and doe 146096, keeping doe non-negative.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

long long toSeconds(const LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Reads exactly `count` digits at `at`.
bool digits(std::string_view s, size_t at, size_t count, int& out) {
    if (at + count > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    // Written only once every digit has passed, so a failed read leaves `out` alone.
    out = v;
    return true;
}

} // namespace

LocalDateTime now() {
    if (testClock()) return testClock()();
    const std::time_t raw = std::time(nullptr);
    std::tm tm{};
    localtime_r(&raw, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
            tm.tm_sec > 59 ? 59 : tm.tm_sec};   // a leap second reads as the one before it
}

void setClock(std::function<LocalDateTime()> clock) { testClock() = std::move(clock); }

std::string format(const LocalDateTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::optional<LocalDateTime> parse(std::string_view s) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!digits(s, 0, 4, t.year) || !digits(s, 5, 2, t.month) || !digits(s, 8, 2, t.day) ||
        !digits(s, 11, 2, t.hour) || !digits(s, 14, 2, t.minute) || !digits(s, 17, 2, t.second))
        return std::nullopt;
    // The month must be tested before daysInMonth(), which uses it as a table index.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

long long secondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return toSeconds(to) - toSeconds(from);
}

LocalDateTime addSeconds(const LocalDateTime& t, long long seconds) {
    long long total = toSeconds(t) + seconds;
    // Rounds down for negative totals too, so that `rest` stays within 0 to 86399: a total of -1
    // gives day -1 and rest 86399, which is 1969-12-31 23:59:59.
    long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    long long rest = total - days * 86400;
    LocalDateTime out;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = int(rest / 3600);
    out.minute = int(rest % 3600 / 60);
    out.second = int(rest % 60);
    return out;
}

} // namespace engine::local_time
