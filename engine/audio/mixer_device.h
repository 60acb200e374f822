#pragma once
// A device over the game's mixer: every call takes the mixer's lock, so the SDL device can
// render from its audio thread while the game plays and moves voices on the main thread.
// Internal to engine/audio; the factories are in audio_device.h.
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

#include <atomic>
#include <mutex>

namespace engine {

class MixerDevice : public AudioDevice {
public:
    VoiceId play(const std::string& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    void setPaused(bool paused) override;
    bool paused() const override;
    // In the background the mixer keeps running (voices keep their places) but the card gets silence.
    void setMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }
    float clipLength(const std::string& clip) const override;
    bool hasClip(const std::string& clip) const override;
    void setPan(VoiceId voice, float pan) override;
    VoiceId startLive(const LiveTimbre& timbre, const LiveSound& sound) override;
    void setLive(VoiceId voice, const LiveSound& sound) override;
    void stopLive(VoiceId voice) override;

    // Renders under the lock (the audio thread's side).
    void render(int16_t* interleaved, int frames);

private:
    mutable std::mutex lock_;
    std::atomic<bool> muted_{false};
    Mixer mixer_;
};

} // namespace engine
