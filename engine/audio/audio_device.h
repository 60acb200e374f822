#pragma once
// The sound device behind audio sources: clips by name, voices that play them.
// The SDL_mixer backend plays them; the silent backend only keeps time so is-playing is right.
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
    // Seconds of a clip, 0 when unknown.
    virtual float clipLength(const std::string& clip) const = 0;
    virtual bool hasClip(const std::string& clip) const = 0;
    // Advances the silent device's clock; the real device ignores it.
    virtual void advance(float seconds) {}
};

// The clips the game uses are synthesised at start-up (engine/audio/synth.h) under these
// resource names: "Sounds/engine", "Sounds/brake", "Sounds/crash", "Sounds/click",
// "Sounds/explosion", "Sounds/pickup", "Sounds/music", ...
std::unique_ptr<AudioDevice> makeSilentAudioDevice();
std::unique_ptr<AudioDevice> makeSdlAudioDevice();  // falls back to silent without a device

} // namespace engine
