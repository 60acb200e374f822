// The sound card: SDL opens the device and calls back from its audio thread for each buffer,
// which the game's own mixer fills (engine/audio/mixer.h). We ask for 16-bit stereo at 44.1 kHz
// and let SDL convert to whatever the card wants. Without an audio device it hands back the
// silent one.
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_device.h"
#include "engine/core/log.h"

#include <SDL2/SDL.h>

#include <system_error>
#include <thread>

namespace engine {
namespace {

class SdlAudioDevice final : public MixerDevice {
public:
    bool open() {
        SDL_AudioSpec want{};
        want.freq = Mixer::kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlAudioDevice() override {
        if (synthesis_.joinable()) synthesis_.join();
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The clips are synthesised on a thread of their own while the first frames are drawn; the
    // first sound played waits for them (the bank is built once, whoever asks first).
    void synthesiseAhead() {
        try {
            synthesis_ = std::thread([] { ClipBank::instance(); });
        } catch (const std::system_error&) {
            ClipBank::instance();
        }
    }

private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudioDevice*>(self)->render(reinterpret_cast<int16_t*>(stream), bytes / 4);
    }

    SDL_AudioDeviceID device_ = 0;
    std::thread synthesis_;
};

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning("AUDIO", std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return makeSilentAudioDevice();
    }
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open()) {
        log::warning("AUDIO", std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return makeSilentAudioDevice();  // the destructor has let the subsystem go
    }
    device->synthesiseAhead();
    return device;
}

} // namespace engine
