// The number texts of the record files. The input is used twice: its first four bytes as a
// float's bits, and the whole input as attribute text.
#include "game/progress/record_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace game::record_text;

namespace {

void checkFloat(float v) {
    std::string text = FloatText(v);
    std::optional<float> back = ParseFloat(text);
    if (!back) std::abort();
    if (std::isnan(v) ? !std::isnan(*back) : std::bit_cast<uint32_t>(*back) != std::bit_cast<uint32_t>(v))
        std::abort();

    std::string hashText = ScoreHashText(v);
    if (!std::isfinite(v)) return;
    if (hashText.find_first_of("e,") != std::string::npos) std::abort();
    if (hashText == "-0" || (v == 0.0f && hashText != "0")) std::abort();
    std::optional<float> approx = ParseFloat(hashText);
    if (!approx) std::abort();
    // Seven significant digits: within half a unit of the seventh digit, plus the rounding of
    // the read-back to float (half an ulp, 2^-24 relative).
    double err = std::fabs(double(*approx) - double(v));
    if (err > std::fabs(double(v)) * (5e-7 + 0x1p-24) * 1.0000001 + 1e-45) std::abort();
    // Whole values in fixed notation carry no decimal point.
    if (std::fabs(v) < 1e7f && std::trunc(v) == v && hashText.find('.') != std::string::npos) std::abort();
    // The same value always gives the same text.
    if (ScoreHashText(v) != hashText) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 4) {
        uint32_t bits;
        std::memcpy(&bits, data, 4);
        checkFloat(std::bit_cast<float>(bits));
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<float> f = ParseFloat(text)) {
        if (std::isfinite(*f)) checkFloat(*f);
    }
    if (std::optional<int> i = ParseInt(text)) {
        if (ParseInt(std::to_string(*i)) != i) std::abort();
    }
    return 0;
}
