/*
 * Plays a main clip and overlapping one-shots on the world's audio device, keeping only the voice
 * ids. The device is looked up on each call, and without a world the calls make no sound. Volume,
 * mute and a shot's own scale meet in effective(); setVolume and setMute push the result to voices
 * already started, which writing the fields directly does not.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/synth.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(AudioSource)

AudioDevice* AudioSource::device() const {
    World* w = gameObject().world();
    return w ? &w->audio() : nullptr;
}

float AudioSource::effective(float scale) const {
    if (mute) return 0;
    // Volume 0.8 at scale 2 gives 1.6 and is held to 1. NaN needs its own test because clamp would
    // let it through.
    const float v = volume * scale;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::play() {
    AudioDevice* d = device();
    if (!d) return;
    // The old voice must stop before its id is overwritten, or nothing here could reach it again.
    // With an empty clip this only silences the source.
    if (voice_) d->stop(voice_);
    voice_ = clip.empty() ? 0 : d->play(clip, effective(1), loop);
}

void AudioSource::stop() {
    AudioDevice* d = device();
    if (!d) return;
    if (voice_) d->stop(voice_);
    // Clearing the ids makes a second stop harmless, as when a disable is followed by a destroy.
    voice_ = 0;
    for (const Shot& s : shots_) d->stop(s.voice);
    shots_.clear();
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    AudioDevice* d = device();
    if (!d || oneShotClip.empty()) return;
    // Forget the finished ones so a source firing all run does not keep a growing list.
    std::erase_if(shots_, [d](const Shot& s) { return !d->isPlaying(s.voice); });
    // The scale is stored without volume or mute, so setVolume can work the level out again: a 0.5
    // shot goes from 0.4 to 0.3 when volume drops from 0.8 to 0.6.
    if (VoiceId v = d->play(oneShotClip, effective(volumeScale), false)) shots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = device();
    if (!d) return false;
    if (voice_ && d->isPlaying(voice_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [d](const Shot& s) { return d->isPlaying(s.voice); });
}

void AudioSource::setVolume(float v) {
    volume = v;
    AudioDevice* d = device();
    if (!d) return;
    if (voice_) d->setVolume(voice_, effective(1));
    for (const Shot& s : shots_) d->setVolume(s.voice, effective(s.scale));
}

void AudioSource::setMute(bool m) {
    mute = m;
    // Passing the unchanged volume just recomputes the levels, so unmuting brings the old loudness
    // back.
    setVolume(volume);
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

std::string checkClipName(const std::string& clip) {
    if (clip.empty() || ClipBank::known(clip)) return "";
    return "no sound clip \"" + clip + "\"";
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip, checkClipName)
     .field("volume", &AudioSource::volume)
     .field("loop", &AudioSource::loop)
     .field("playOnAwake", &AudioSource::playOnAwake)
     .field("mute", &AudioSource::mute)
     .method("Play", &AudioSource::play)
     .method("Stop", &AudioSource::stop);
}

void AudioListener::setPause(bool paused) {
    if (World* w = World::current()) w->audio().setPaused(paused);
}

bool AudioListener::pause() {
    World* w = World::current();
    return w && w->audio().paused();
}

} // namespace engine
