// The upgrade records reader on arbitrary bytes: it must never crash, and whatever it accepts
// must survive a write and a second read unchanged.
#include "game/progress/upgrades_xml.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<game::UpgradeState> state = game::UpgradesXml::Parse(text);
    if (!state) return 0;
    std::string written = game::UpgradesXml::Serialize(*state);
    std::optional<game::UpgradeState> again = game::UpgradesXml::Parse(written);
    if (!again || !(*again == *state)) std::abort();
    if (game::UpgradesXml::Serialize(*again) != written) std::abort();
    return 0;
}
