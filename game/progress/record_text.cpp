/*
 * Turns numbers into text and back with to_chars and from_chars, which ignore the locale. A
 * float's stored text keeps its exact value, while its hashed text is rounded to seven digits. The
 * parsers and the range tests share parseWhole, so they agree on what counts as a number.
 */
#include "game/progress/record_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace game::record_text {
namespace {

std::string_view trimXmlSpace(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars rejects a leading "+", which XML Schema numbers allow; "+-1" stays invalid.
std::string_view stripPlus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// The extra argument is the float format or the integer base.
template <typename T, typename... Format>
std::errc parseWhole(std::string_view text, T& value, Format... format) {
    std::string_view s = stripPlus(trimXmlSpace(text));
    if (s.empty()) return std::errc::invalid_argument;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, format...);
    // Stopping early means leftover text, as in "12abc". This test comes before ec is returned, so
    // "99999999999x" counts as malformed, not as out of range.
    if (end != s.data() + s.size()) return std::errc::invalid_argument;
    return ec;
}

} // namespace

std::string FloatText(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::string ScoreHashText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 and is caught here; to_chars would write it as "-0".
    if (value == 0.0f) return "0";
    char buf[64];
    // Rounding lets close values share a text: 1234567 and 1234567.125 both give "1234567".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    std::string out(buf, ec == std::errc() ? end : buf);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}


std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0f;
    if (parseWhole(text, value, std::chars_format::general) != std::errc()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    if (parseWhole(text, value, 10) != std::errc()) return std::nullopt;
    return value;
}

// For "1e39" from_chars consumes the whole text and then reports the range error, which ParseFloat
// reduces to nullopt.
bool IsOutOfRangeFloat(std::string_view text) {
    float value = 0.0f;
    return parseWhole(text, value, std::chars_format::general) == std::errc::result_out_of_range;
}

bool IsOutOfRangeInt(std::string_view text) {
    int value = 0;
    return parseWhole(text, value, 10) == std::errc::result_out_of_range;
}

} // namespace game::record_text
