#pragma once
// The languages the player's system prefers, most preferred first, as lowercase ISO 639
// codes ("ru", "en"): what SDL reads from the system (on Linux the LANG and LANGUAGE
// variables). Empty when the system says nothing. The game asks this once, on a first start.
#include <string>
#include <vector>

namespace engine::locale {

std::vector<std::string> preferredLanguages();

} // namespace engine::locale
