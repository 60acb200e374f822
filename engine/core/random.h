#pragma once
// The one random source of the game. Seedable so a headless run repeats exactly.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(uint64_t s);
    // True once seed() was called: the run asked to repeat exactly.
    static bool seeded();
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
