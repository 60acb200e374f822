// The score records reader on arbitrary bytes: it must never crash, and whatever it accepts must
// survive a write and a second read unchanged.
#include "game/progress/scores_xml.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<game::ScoreState> state = game::ScoresXml::Parse(text);
    if (!state) return 0;
    std::string written = game::ScoresXml::Serialize(*state);
    std::optional<game::ScoreState> again = game::ScoresXml::Parse(written);
    if (!again || !(*again == *state)) std::abort();
    if (game::ScoresXml::Serialize(*again) != written) std::abort();
    return 0;
}
