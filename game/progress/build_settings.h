#pragma once
// Fixed strings of every build. Both are part of the saved data's format: the salt enters every
// stored check value, and the key names where the wallet's check value lives. Changing either
// resets every player's money and best scores to 0, so they never change between versions.
// tools/gen_record_defaults.py reads the salt from here.
#include <string_view>

namespace game::build_settings {

// Preference key of the wallet's check value. Deliberately not a word, so that it differs from
// every other key of the game (pref_keys.h checks that at compile time).
inline constexpr const char* moneyVerifyField = "kQ7mZr2xWv";

// Appended to every value before hashing.
inline constexpr const char* randomString = "t9Lp4sXe8J";

static_assert(std::string_view(moneyVerifyField).size() == 10);
static_assert(std::string_view(randomString).size() == 10);

} // namespace game::build_settings
