#pragma once
// Every sound of the game is synthesised by our own code at start-up, so there are no sample
// files to ship or to vouch for. Clips are 16-bit PCM at 44.1 kHz, interleaved when stereo.
// Names are resource paths: "Sounds/engine", "Sounds/brake", "Sounds/crash", "Sounds/click",
// "Sounds/explosion", "Sounds/pickup", "Sounds/horn", "Sounds/siren", "Sounds/fire",
// "Sounds/glass", "Sounds/whoosh", "Sounds/music".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct SynthClip {
    std::vector<int16_t> samples;  // interleaved when channels == 2
    int channels = 1;
    int sampleRate = 44100;
    bool loopable = false;  // its end joins its start without a click

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float seconds() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

class ClipBank {
public:
    // The whole set, built on first use (safe from any thread) and kept for the program's life.
    static const ClipBank& instance();

    // nullptr for an unknown name.
    const SynthClip* find(const std::string& name) const;
    std::vector<std::string> names() const;
    // Wall-clock seconds it took to synthesise the set: the start-up cost we keep an eye on.
    double buildSeconds() const { return buildSeconds_; }

    // Answered from the list of clips without synthesising anything (the silent device only
    // keeps time, so headless runs never pay for the synthesis).
    static bool known(const std::string& name);
    static float seconds(const std::string& name);  // 0 when unknown

private:
    ClipBank();
    std::map<std::string, SynthClip> clips_;
    double buildSeconds_ = 0.0;
};

namespace synth {
// Samples of a clip by resource name; empty for an unknown name.
const std::vector<int16_t>& samples(const std::string& name);
} // namespace synth

} // namespace engine
