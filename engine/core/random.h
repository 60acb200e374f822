#pragma once
// The one random source of the game. Seedable so a headless run repeats exactly.
#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
public:
    static void seed(uint64_t s);
    // The last seed given, if any: the run asked to repeat exactly.
    static std::optional<uint64_t> runSeed();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
private:
    static std::mt19937_64& engine();
};

} // namespace engine
