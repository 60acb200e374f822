#pragma once
// A sound synthesised while it plays, for what a fixed clip cannot do: a motor whose pitch and
// colour follow the game every frame, road and wind noise, a passing car. Each live voice is a
// tone (a set of harmonics at a pitch, pulsed at a fraction of it) plus a band of noise. The
// game sets targets as often as it likes; the mixer glides every value to its target inside a
// few milliseconds, so a jump never clicks and a voice never needs restarting.
#include <array>

namespace engine {

// What a live voice is made of, fixed when it starts.
struct LiveTimbre {
    // Amplitude of harmonics 1..8 of the tone (normalised to a peak of 1 when built).
    std::array<float, 8> harmonics{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f};
    // The firing pulse runs at pitch × pulseRatio (0.5: every other period, the beat of a
    // four-stroke's uneven firing; 0.25: the slow thump of a big diesel).
    float pulseRatio = 0.5f;
    // Seconds the values take to glide most of the way to a new target.
    float glideSeconds = 0.03f;
};

// The values the game moves. Gains are linear (0..1), the noise band is between two corners.
struct LiveSound {
    float pitchHz = 60.0f;      // fundamental of the tone
    float toneGain = 0.0f;
    float brightness = 0.5f;    // 0 dull .. 1 bright: opens the tone's low-pass
    float pulse = 0.3f;         // 0..1: depth of the firing pulse
    float noiseGain = 0.0f;
    float noiseLowHz = 100.0f;  // the noise band's lower corner (high-pass)
    float noiseHighHz = 1000.0f;  // and its upper corner (low-pass)
    float pan = 0.0f;           // -1 left .. 1 right
};

} // namespace engine
