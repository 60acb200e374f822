#pragma once
// Number texts of the record files. Independent of the C locale: a player whose phone writes
// decimal commas must still read back the files it wrote.
#include <optional>
#include <string>
#include <string_view>

namespace game::record_text {

// Shortest text that reads back to exactly the same float ("1500", "0.1", "1e+20").
std::string FloatText(float value);

// The text a score's check value is computed from: general format with at most seven
// significant digits, point separator, no decimal point for whole values, "0" for zero (also
// for -0), exponent form "1.234568E+07" outside 1e-5 <= |v| < 1e7. Written and verified alike.
std::string ScoreHashText(float value);

// An XML attribute number: surrounding XML whitespace and one leading "+" allowed, nothing else.
// nullopt when the text is not a number or does not fit. Floats accept "INF", "-INF" and
// "NaN" in any case; callers decide what a non-finite value means.
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// True when the text is a well-formed number that does not fit its type ("1e39" as a float,
// "99999999999" as an int): damage to one record, not to the whole file.
bool IsOutOfRangeFloat(std::string_view text);
bool IsOutOfRangeInt(std::string_view text);

} // namespace game::record_text
