/*
 * Draws from one shared 64-bit generator that starts at a fixed constant, so unseeded runs repeat
 * as well; reseeding restarts the sequence for every caller.
 */
#include "engine/core/random.h"

namespace engine {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e(0x5eedULL);
    return e;
}

namespace {
std::optional<uint64_t> g_runSeed;
}

void Random::seed(uint64_t s) {
    engine().seed(s);
    g_runSeed = s;
}

std::optional<uint64_t> Random::runSeed() { return g_runSeed; }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int64_t> d(lo, int64_t(hi) - 1);
    return int(d(engine()));
}

float Random::range(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // Draw in [0, 1] inclusive so both ends can come up.
    uint64_t bits = engine()() >> 40; // 24 bits
    // 24 bits fit a float exactly, so the largest draw, 16777215, gives exactly 1.
    float t = float(bits) / float((1u << 24) - 1);
    float v = lo + (hi - lo) * t;
    return v > hi ? hi : v;
}

float Random::value() { return range(0.0f, 1.0f); }

} // namespace engine
