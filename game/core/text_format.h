#pragma once
// The number formats of the HUD and the menus.
#include <string>

namespace game::format {

// "0.": rounded to a whole number, no decimal separator (half away from zero).
std::string whole(double value);
// "0.0": one decimal, point separator.
std::string oneDecimal(double value);
// "0 000": whole number with one space before the last three digits from 1000 on.
std::string grouped(long long value);

} // namespace game::format
