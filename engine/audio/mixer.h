#pragma once
// The game's own mixer: clip voices (the synthesised clips, once or looped, with volume and
// pan) and live voices (engine/audio/live_sound.h) summed in floating point, then a limiter, so
// that music plus every effect at full volume never reaches full scale. Output is interleaved
// 16-bit stereo at 44.1 kHz. Not thread-safe by itself: a device that renders on another
// thread holds a lock around every call (engine/audio/mixer_device.h).
#include "engine/audio/audio_device.h"
#include "engine/audio/live_sound.h"
#include "engine/audio/synth.h"
#include "engine/audio/voice_slots.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class Mixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kClipChannels = 32;
    static constexpr int kLiveChannels = 12;
    // The limiter's ceiling (-1 dB of full scale) and the bus gain before it: the mix sits a
    // little low so the limiter only catches the rare pile-up (crash over music over engine).
    static constexpr float kCeiling = 0.89f;
    static constexpr float kBusGain = 0.7f;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A clip of the bank; 0 when null or when every channel is busy.
    VoiceId play(const SynthClip* clip, float volume, bool loop);
    // Stopping fades the voice out over a few milliseconds; it counts as not playing at once.
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void setPan(VoiceId voice, float pan);  // -1 left .. 1 right
    bool isPlaying(VoiceId voice) const;

    VoiceId startLive(const LiveTimbre& timbre, const LiveSound& sound);
    void setLive(VoiceId voice, const LiveSound& sound);
    void stopLive(VoiceId voice);  // glides to silence, then frees the channel
    bool isLive(VoiceId voice) const;

    // The global pause: everything fades out within a few milliseconds and stands still.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    void render(int16_t* interleaved, int frames);

    // How hard the limiter held the last rendered block down (1 = not at all).
    float limiterGain() const { return limiter_; }

private:
    struct ClipVoice;
    struct LiveVoice;
    void mixBlock(float* stereo, int frames);

    std::unique_ptr<std::array<ClipVoice, kClipChannels>> clips_;
    std::unique_ptr<std::array<LiveVoice, kLiveChannels>> lives_;
    VoiceSlots clipSlots_{kClipChannels};
    VoiceSlots liveSlots_{kLiveChannels};
    bool paused_ = false;
    float pauseGain_ = 1.0f;
    float limiter_ = 1.0f;
};

} // namespace engine
