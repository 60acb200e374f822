/*
 * Forwards voice and pause calls to the mixer under one mutex, so rendering on one thread and
 * voice changes on another take turns. Playing a clip first resolves its name through the bank,
 * then locks. The device at the end renders only when told that time has passed: it turns seconds
 * into whole frames, renders them into its own buffer and hands them to the sink.
 */
#include "engine/audio/mixer_device.h"

#include <algorithm>

#include <cmath>
#include <vector>

namespace engine {

VoiceId MixerDevice::play(const std::string& clip, float volume, bool loop) {
    // The bank is looked up outside the lock: building it the first time takes a while.
    const SynthClip* c = ClipBank::instance().find(clip);
    if (c == nullptr) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_.play(c, volume, loop);
}

void MixerDevice::stop(VoiceId voice) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.stop(voice);
}

void MixerDevice::setVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.setVolume(voice, volume);
}

bool MixerDevice::isPlaying(VoiceId voice) const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_.isPlaying(voice);
}

void MixerDevice::setPaused(bool paused) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.setPaused(paused);
}

bool MixerDevice::paused() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_.paused();
}

// Length and name queries read the fixed clip list and touch no mixer state, so they need no lock.
float MixerDevice::clipLength(const std::string& clip) const { return ClipBank::seconds(clip); }
bool MixerDevice::hasClip(const std::string& clip) const { return ClipBank::known(clip); }

void MixerDevice::setPan(VoiceId voice, float pan) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.setPan(voice, pan);
}

VoiceId MixerDevice::startLive(const LiveTimbre& timbre, const LiveSound& sound) {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_.startLive(timbre, sound);
}

void MixerDevice::setLive(VoiceId voice, const LiveSound& sound) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.setLive(voice, sound);
}

void MixerDevice::stopLive(VoiceId voice) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.stopLive(voice);
}

void MixerDevice::render(int16_t* interleaved, int frames) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_.render(interleaved, frames);
    // Silence is written over the finished mix, two samples per frame, so the voices still move on
    // while muted.
    if (muted_) std::fill_n(interleaved, size_t(frames) * 2, int16_t(0));
}

namespace {

// Renders in step with the game's clock; the fraction of a frame left over is carried, so a
// minute of 1/60 s steps is exactly a minute of samples.
class MixingAudioDevice final : public MixerDevice {
public:
    explicit MixingAudioDevice(MixSink sink) : sink_(std::move(sink)) {}

    void advance(float seconds) override {
        // The negated test also turns away NaN; an infinite step would make the cast to int below
        // undefined.
        if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
        owed_ += static_cast<double>(seconds) * Mixer::kRate;
        // A step of 1/64 s owes 689.0625 frames: 689 are rendered and 0.0625 stays, so the 16th
        // such call renders 690.
        const int frames = static_cast<int>(owed_);
        // A step shorter than one frame stays in owed_ and counts towards a later call.
        if (frames <= 0) return;
        owed_ -= frames;
        buffer_.resize(static_cast<size_t>(frames) * 2);
        render(buffer_.data(), frames);
        // The lock is released when render returns, so the sink runs without it. Its pointer is
        // into buffer_, which the next advance overwrites.
        if (sink_) sink_(buffer_.data(), frames);
    }

private:
    MixSink sink_;
    double owed_ = 0.0;
    std::vector<int16_t> buffer_;
};

} // namespace

std::unique_ptr<AudioDevice> makeMixingAudioDevice(MixSink sink) { return std::make_unique<MixingAudioDevice>(std::move(sink)); }

} // namespace engine
