#pragma once
// The sound device behind audio sources: clips by name, voices that play them, and live voices
// synthesised while they play. The SDL backend plays them through our own mixer (mixer.h); the
// silent backend only keeps time so is-playing is right; the mixing backend renders the mix in
// step with the game's clock for tests and measurements.
#include "engine/audio/live_sound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

using VoiceId = int;  // 0 = none

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a clip; returns a voice or 0 when the clip is unknown / no channel is free.
    virtual VoiceId play(const std::string& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Pauses or resumes every voice (the game's global audio pause).
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Silences every voice and the music without touching their own state (the application is
    // in the background); the game's pause is separate.
    virtual void setMuted(bool) {}
    virtual bool muted() const { return false; }
    // Seconds of a clip, 0 when unknown.
    virtual float clipLength(const std::string& clip) const = 0;
    virtual bool hasClip(const std::string& clip) const = 0;
    // Advances the clock of a device that keeps time by the frame (silent, mixing); the real
    // device ignores it.
    virtual void advance(float seconds) {}

    // Pan of a clip's voice, -1 left .. 1 right; where the device mixes nothing, ignored.
    virtual void setPan(VoiceId voice, float pan) {}
    // Live voices (engine/audio/live_sound.h): 0 where the device synthesises nothing (the
    // silent one), which the game treats as "no sound", never as an error.
    virtual VoiceId startLive(const LiveTimbre& timbre, const LiveSound& sound) { return 0; }
    virtual void setLive(VoiceId voice, const LiveSound& sound) {}
    virtual void stopLive(VoiceId voice) {}  // glides out, never a click
};

// The clips the game uses are synthesised at start-up (engine/audio/synth.h) under these
// resource names: "Sounds/engine", "Sounds/brake", "Sounds/crash", "Sounds/click",
// "Sounds/explosion", "Sounds/pickup", "Sounds/music", ...
std::unique_ptr<AudioDevice> makeSilentAudioDevice();
std::unique_ptr<AudioDevice> makeSdlAudioDevice();  // falls back to silent without a device
// The game's mixer without a sound card: each advance() renders that many seconds of the mix
// and hands the 16-bit stereo frames at 44.1 kHz to `sink` (tests and measurements).
using MixSink = std::function<void(const int16_t* interleaved, int frames)>;
std::unique_ptr<AudioDevice> makeMixingAudioDevice(MixSink sink);

} // namespace engine
