#pragma once
// Building blocks of the synthesised clips: noise, wavetables, envelopes, simple filters and the
// float-to-PCM step. Internal to engine/audio; the clips themselves are in synth_sfx.cpp and
// synth_music.cpp.
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine::synth_detail {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 6.28318530717958647692;

// Frames in a (non-negative) number of seconds, rounded.
constexpr int samplesFor(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// Each clip's length in frames. The bank knows them without synthesising anything, which is
// all the silent device needs.
inline constexpr int kEngineFrames = samplesFor(1.0);
inline constexpr int kBrakeFrames = samplesFor(0.8);
inline constexpr int kCrashFrames = samplesFor(1.6);
inline constexpr int kClickFrames = samplesFor(0.04);
inline constexpr int kExplosionFrames = samplesFor(1.5);
inline constexpr int kPickupFrames = samplesFor(0.6);
inline constexpr int kHornFrames = samplesFor(0.55);
inline constexpr int kSirenFrames = kRate;  // one whole sweep a second, see makeSirenClip
inline constexpr int kFireFrames = samplesFor(0.9);
inline constexpr int kGlassFrames = samplesFor(1.0);
inline constexpr int kWhooshFrames = samplesFor(0.55);
inline constexpr int kMusicBeatFrames = 26460;  // 100 bpm is an exact number of frames
inline constexpr int kMusicBars = 16;
inline constexpr int kMusicFrames = kMusicBars * 4 * kMusicBeatFrames;

// A noise source with its own state. Clips never draw from the game's seeded Random: building
// the sound bank must not shift a recorded run.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed != 0 ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float white() { return unit() * 2.0f - 1.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    uint32_t s_;
};

// One period of a waveform made of harmonics, read with a 32-bit phase so that a step of
// frequency costs one integer add and wraps for free.
class Wavetable {
public:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;
    static constexpr int kFracBits = 32 - kBits;

    // harmonics[k] is the amplitude of harmonic k + 1; the table is normalised to a peak of 1.
    Wavetable(std::initializer_list<float> harmonics) { build(harmonics.begin(), harmonics.size()); }
    Wavetable() = default;  // silent until built
    void build(const float* harmonics, size_t count) {
        float peak = 0.0f;
        for (int i = 0; i <= kSize; ++i) {
            double x = kTwoPi * i / kSize, v = 0.0;
            for (size_t k = 0; k < count; ++k) v += harmonics[k] * std::sin(x * static_cast<double>(k + 1));
            table_[i] = static_cast<float>(v);
            peak = std::max(peak, std::fabs(table_[i]));
        }
        if (peak > 0.0f)
            for (float& v : table_) v /= peak;
    }
    float at(uint32_t phase) const {
        uint32_t i = phase >> kFracBits;
        float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.0f / (1u << kFracBits));
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }
    // At a phase in cycles (any real number).
    float atCycles(double cycles) const { return at(toPhase(cycles)); }

    static uint32_t toPhase(double cycles) {
        double f = cycles - std::floor(cycles);
        return static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0));
    }
    // Phase step per sample for a frequency; kept below Nyquist so it never wraps backwards.
    static uint32_t step(double hz) {
        hz = std::clamp(hz, 0.0, kRate * 0.49);
        return static_cast<uint32_t>(hz / kRate * 4294967296.0);
    }

private:
    std::array<float, kSize + 1> table_{};
};

inline const Wavetable& sineTable() {
    static const Wavetable table{1.0f};
    return table;
}

// Decays by a factor e every `tau` seconds, one multiply a sample.
inline float decayPerSample(double tau) { return static_cast<float>(std::exp(-1.0 / (tau * kRate))); }

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// One-pole low-pass; `coefficient(hz)` gives its factor for a cutoff.
struct OnePole {
    float z = 0.0f;
    float lowPass(float x, float a) { return z += a * (x - z); }
    static float coefficient(double hz) { return static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
};

// Scales a buffer so that its peak sits at `peak` of full scale and rounds it to 16 bits.
inline std::vector<int16_t> toPcm(const std::vector<float>& x, float peak) {
    float maxAbs = 0.0f;
    for (float v : x) maxAbs = std::max(maxAbs, std::fabs(v));
    std::vector<int16_t> out(x.size());
    if (maxAbs <= 0.0f) return out;
    const float gain = peak * 32767.0f / maxAbs;
    for (size_t i = 0; i < x.size(); ++i) {
        const float v = std::clamp(x[i] * gain, -32767.0f, 32767.0f);
        out[i] = static_cast<int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);  // round half away from zero
    }
    return out;
}

// The clip generators; each is deterministic.
SynthClip makeEngineClip();
SynthClip makeBrakeClip();
SynthClip makeCrashClip();
SynthClip makeClickClip();
SynthClip makeExplosionClip();
SynthClip makePickupClip();
SynthClip makeHornClip();
SynthClip makeSirenClip();
SynthClip makeFireClip();
SynthClip makeGlassClip();
SynthClip makeWhooshClip();
SynthClip makeMusicClip();

} // namespace engine::synth_detail
