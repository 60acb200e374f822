// The SDL_mixer device: every synthesised clip becomes a chunk in the device's own format, and
// voices are mixer channels. Without an audio device it hands back the silent one.
#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/audio/voice_slots.h"
#include "engine/core/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {
namespace {

constexpr int kChannels = 32;

struct Chunk {
    std::vector<Uint8> converted;  // empty when the bank's own samples are in the device format
    Mix_Chunk* chunk = nullptr;
    float seconds = 0.0f;
};

class SdlAudioDevice final : public AudioDevice {
public:
    // Call once the mixer is open; takes over closing it.
    SdlAudioDevice() {
        Mix_AllocateChannels(kChannels);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const ClipBank& bank = ClipBank::instance();
        for (const std::string& name : bank.names()) load(name, *bank.find(name), rate, format, channels);
    }

    ~SdlAudioDevice() override {
        Mix_HaltChannel(-1);
        for (auto& [name, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    VoiceId play(const std::string& clip, float volume, bool loop) override {
        auto it = chunks_.find(clip);
        if (it == chunks_.end()) return 0;
        for (int c = 0; c < kChannels; ++c) {
            if (Mix_Playing(c) != 0) continue;
            Mix_Volume(c, toMixVolume(volume));
            if (Mix_PlayChannel(c, it->second.chunk, loop ? -1 : 0) < 0) {
                log::warning("AUDIO", std::string("cannot play ") + clip + ": " + Mix_GetError());
                return 0;
            }
            // A voice started during the global pause waits for the resume like the others.
            if (paused_) Mix_Pause(c);
            return slots_.claim(c);
        }
        return 0;
    }

    void stop(VoiceId voice) override {
        const int c = slots_.channelOf(voice);
        if (c >= 0) Mix_HaltChannel(c);
    }

    void setVolume(VoiceId voice, float volume) override {
        const int c = slots_.channelOf(voice);
        if (c >= 0) Mix_Volume(c, toMixVolume(volume));
    }

    bool isPlaying(VoiceId voice) const override {
        const int c = slots_.channelOf(voice);
        return c >= 0 && Mix_Playing(c) != 0;
    }

    void setPaused(bool paused) override {
        paused_ = paused;
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }
    bool paused() const override { return paused_; }

    float clipLength(const std::string& clip) const override {
        auto it = chunks_.find(clip);
        return it != chunks_.end() ? it->second.seconds : 0.0f;
    }
    bool hasClip(const std::string& clip) const override { return chunks_.count(clip) != 0; }

private:
    static int toMixVolume(float volume) {
        if (!(volume > 0.0f)) return 0;  // NaN too
        return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
    }

    void load(const std::string& name, const SynthClip& clip, int rate, Uint16 format, int channels) {
        Chunk c;
        c.seconds = clip.seconds();
        const Uint32 bytes = static_cast<Uint32>(clip.samples.size() * sizeof(int16_t));
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format,
                                            static_cast<Uint8>(channels), rate);
        if (built < 0) {
            log::warning("AUDIO", "cannot convert " + name + ": " + SDL_GetError());
            return;
        }
        Uint8* data = nullptr;
        Uint32 length = bytes;
        if (built == 0) {
            // The mixer only reads the buffer; the bank keeps it alive for the program's life.
            data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data()));
        } else {
            c.converted.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
            std::copy_n(reinterpret_cast<const Uint8*>(clip.samples.data()), bytes, c.converted.data());
            cvt.buf = c.converted.data();
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0) {
                log::warning("AUDIO", "cannot convert " + name + ": " + SDL_GetError());
                return;
            }
            c.converted.resize(static_cast<size_t>(cvt.len_cvt));
            data = c.converted.data();
            length = static_cast<Uint32>(cvt.len_cvt);
        }
        c.chunk = Mix_QuickLoad_RAW(data, length);
        if (c.chunk == nullptr) {
            log::warning("AUDIO", "cannot load " + name + ": " + Mix_GetError());
            return;
        }
        chunks_[name] = std::move(c);
    }

    std::map<std::string, Chunk> chunks_;
    VoiceSlots slots_{kChannels};
    bool paused_ = false;
};

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning("AUDIO", std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return makeSilentAudioDevice();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::warning("AUDIO", std::string("no audio device (") + Mix_GetError() + "); sound is off");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return makeSilentAudioDevice();
    }
    return std::make_unique<SdlAudioDevice>();
}

} // namespace engine
