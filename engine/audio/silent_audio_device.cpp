// The device for headless runs and tests: plays nothing, but keeps time so that a voice is
// playing for exactly its clip's length (a looping one until stopped), like the real one.
#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/audio/voice_slots.h"

#include <cmath>

namespace engine {
namespace {

constexpr int kChannels = 32;

class SilentAudioDevice final : public AudioDevice {
public:
    VoiceId play(const std::string& clip, float volume, bool loop) override {
        const float length = ClipBank::seconds(clip);
        // An unknown name has length 0, so it gets no channel.
        if (length <= 0.0f) return 0;
        for (int c = 0; c < kChannels; ++c) {
            Channel& ch = channels_[c];
            // A clip that has run out leaves active set, yet its channel is free again here;
            // nothing has to sweep up finished voices.
            if (sounding(ch)) continue;
            ch = Channel{true, loop, static_cast<double>(length), 0.0, volume};
            return slots_.claim(c);
        }
        // With all 32 channels sounding the new sound is dropped; no playing voice is cut off for
        // it.
        return 0;
    }

    void stop(VoiceId voice) override {
        // Takes effect at once, with no fade, and the channel can be reused by the next play.
        if (Channel* ch = find(voice)) ch->active = false;
    }

    void setVolume(VoiceId voice, float volume) override {
        if (Channel* ch = find(voice)) ch->volume = volume;
    }

    bool isPlaying(VoiceId voice) const override {
        const int c = slots_.channelOf(voice);
        // The lookup can give a negative channel, so it is tested before indexing.
        return c >= 0 && sounding(channels_[c]);
    }

    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    // Muting is only remembered; advance does not look at it, so voices run out on time.
    void setMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }

    float clipLength(const std::string& clip) const override { return ClipBank::seconds(clip); }
    bool hasClip(const std::string& clip) const override { return ClipBank::known(clip); }

    void advance(float seconds) override {
        // Elapsed times stand still during a pause, so a voice caught by it still counts as
        // playing. Zero, negative, NaN and infinite steps are ignored.
        if (paused_ || !(seconds > 0.0f) || !std::isfinite(seconds)) return;
        for (Channel& ch : channels_)
            if (ch.active && !ch.loop) ch.elapsed += seconds;
    }

private:
    struct Channel {
        bool active = false;
        bool loop = false;
        double length = 0.0;
        // Seconds played so far; looping voices leave it at 0.
        double elapsed = 0.0;
        float volume = 1.0f;
    };

    // A 0.6 s clip advanced in steps of 0.25 s sounds at 0.25 and 0.5 and has ended at 0.75. A
    // loop ignores the times and sounds until active is cleared.
    static bool sounding(const Channel& ch) { return ch.active && (ch.loop || ch.elapsed < ch.length); }

    Channel* find(VoiceId voice) {
        const int c = slots_.channelOf(voice);
        return c >= 0 ? &channels_[c] : nullptr;
    }

    VoiceSlots slots_{kChannels};
    Channel channels_[kChannels];
    bool paused_ = false;
    bool muted_ = false;
};

} // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice() { return std::make_unique<SilentAudioDevice>(); }

} // namespace engine
