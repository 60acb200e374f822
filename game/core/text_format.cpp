#include "game/core/text_format.h"

#include <cmath>
#include <cstdio>

namespace game::format {

std::string whole(double v) {
    if (!std::isfinite(v)) return "0";
    double r = std::round(v);
    if (r == 0) r = 0;  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string oneDecimal(double v) {
    if (!std::isfinite(v)) return "0.0";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s == "-0.0") s = "0.0";
    return s;
}

std::string grouped(long long v) {
    bool negative = v < 0;
    // Magnitude without overflowing on the most negative value.
    unsigned long long m = negative ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    std::string digits = std::to_string(m);
    // One space only, before the last three digits: 1234567 shows as "1234 567".
    std::string out = digits;
    if (m >= 1000) out.insert(out.size() - 3, " ");
    return negative ? "-" + out : out;
}

} // namespace game::format
