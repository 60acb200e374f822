#include "engine/audio/mixer.h"

#include "engine/audio/synth_dsp.h"

#include <algorithm>
#include <cmath>

namespace engine {

using synth_detail::Noise;
using synth_detail::Wavetable;

namespace {

constexpr int kBlock = 256;
constexpr float kPi = 3.14159265358979f;
// Per-sample factors of the short ramps: a volume change, a stopped clip, the global pause.
const float kVolumeGlide = 1.0f - std::exp(-1.0f / (0.004f * Mixer::kRate));
constexpr float kPauseStep = 1.0f / (0.008f * Mixer::kRate);  // a linear 8 ms ramp
// The limiter lets go with this time constant once a peak has passed.
const float kLimiterRelease = 1.0f - std::exp(-1.0f / (0.15f * Mixer::kRate));
constexpr float kSilent = 1e-4f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float clamp01(float v) { return std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f); }

// Constant-power pan: the centre keeps the clip's own level in both channels.
void panGains(float volume, float pan, float& left, float& right) {
    const float angle = (std::clamp(finiteOr(pan, 0.0f), -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    left = volume * std::cos(angle) * 1.41421356f;
    right = volume * std::sin(angle) * 1.41421356f;
}

// A one-pole factor for a cutoff, cheap enough for every sample: w / (1 + w) tracks
// 1 - exp(-w) closely below a few kHz and never leaves (0, 1).
float poleFor(float hz) {
    const float w = 2.0f * kPi * std::max(hz, 1.0f) / Mixer::kRate;
    return w / (1.0f + w);
}

// Rounded half away from zero; the clamp is the last guard, the limiter already held it there.
int16_t toPcm(float v) {
    const float x = std::clamp(v, -Mixer::kCeiling, Mixer::kCeiling) * 32767.0f;
    return static_cast<int16_t>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

} // namespace

struct Mixer::ClipVoice {
    const SynthClip* clip = nullptr;
    size_t frame = 0;
    bool loop = false;
    bool owned = false;      // its id is valid: playing as far as the game is concerned
    bool sounding = false;   // still adds to the mix (a stopped voice fades first)
    float volume = 0.0f, pan = 0.0f;
    float left = 0.0f, right = 0.0f;            // current gains
    float leftTarget = 0.0f, rightTarget = 0.0f;
};

struct Mixer::LiveVoice {
    Wavetable table;
    LiveTimbre timbre;
    LiveSound now, target;
    bool owned = false, sounding = false;
    uint32_t phase = 0, pulsePhase = 0;
    float toneLp = 0.0f, noiseHp = 0.0f, noiseLp1 = 0.0f, noiseLp2 = 0.0f;
    float glide = 0.0f;
    Noise noise{1};
};

Mixer::Mixer()
    : clips_(std::make_unique<std::array<ClipVoice, kClipChannels>>()),
      lives_(std::make_unique<std::array<LiveVoice, kLiveChannels>>()) {}

Mixer::~Mixer() = default;

VoiceId Mixer::play(const SynthClip* clip, float volume, bool loop) {
    if (clip == nullptr || clip->frames() == 0 || (clip->channels != 1 && clip->channels != 2)) return 0;
    auto& voices = *clips_;
    // A free channel first; failing that, one that is only fading out.
    int pick = -1;
    for (int c = 0; c < kClipChannels && pick < 0; ++c)
        if (!voices[c].sounding) pick = c;
    for (int c = 0; c < kClipChannels && pick < 0; ++c)
        if (!voices[c].owned) pick = c;
    if (pick < 0) return 0;
    ClipVoice& v = voices[pick];
    v.clip = clip;
    v.frame = 0;
    v.loop = loop;
    v.owned = v.sounding = true;
    v.volume = clamp01(volume);
    v.pan = 0.0f;
    panGains(v.volume, v.pan, v.leftTarget, v.rightTarget);
    // Clips start at zero by themselves: no ramp in, which keeps a drum hit's attack.
    v.left = v.leftTarget;
    v.right = v.rightTarget;
    return clipSlots_.claim(pick);
}

void Mixer::stop(VoiceId voice) {
    const int c = clipSlots_.channelOf(voice);
    if (c < 0) return;
    ClipVoice& v = (*clips_)[c];
    v.owned = false;
    v.leftTarget = v.rightTarget = 0.0f;
}

void Mixer::setVolume(VoiceId voice, float volume) {
    const int c = clipSlots_.channelOf(voice);
    if (c < 0 || !(*clips_)[c].owned) return;
    ClipVoice& v = (*clips_)[c];
    v.volume = clamp01(volume);
    panGains(v.volume, v.pan, v.leftTarget, v.rightTarget);
}

void Mixer::setPan(VoiceId voice, float pan) {
    const int c = clipSlots_.channelOf(voice);
    if (c < 0 || !(*clips_)[c].owned) return;
    ClipVoice& v = (*clips_)[c];
    v.pan = std::clamp(finiteOr(pan, 0.0f), -1.0f, 1.0f);
    panGains(v.volume, v.pan, v.leftTarget, v.rightTarget);
}

bool Mixer::isPlaying(VoiceId voice) const {
    const int c = clipSlots_.channelOf(voice);
    return c >= 0 && (*clips_)[c].owned;
}

namespace {
LiveSound sane(const LiveSound& s) {
    LiveSound o;
    o.pitchHz = std::clamp(finiteOr(s.pitchHz, 60.0f), 1.0f, 4000.0f);
    o.toneGain = clamp01(s.toneGain);
    o.brightness = clamp01(s.brightness);
    o.pulse = clamp01(s.pulse);
    o.noiseGain = clamp01(s.noiseGain);
    o.noiseLowHz = std::clamp(finiteOr(s.noiseLowHz, 100.0f), 10.0f, 16000.0f);
    o.noiseHighHz = std::clamp(finiteOr(s.noiseHighHz, 1000.0f), o.noiseLowHz, 18000.0f);
    o.pan = std::clamp(finiteOr(s.pan, 0.0f), -1.0f, 1.0f);
    return o;
}
} // namespace

VoiceId Mixer::startLive(const LiveTimbre& timbre, const LiveSound& sound) {
    auto& voices = *lives_;
    int pick = -1;
    for (int c = 0; c < kLiveChannels && pick < 0; ++c)
        if (!voices[c].sounding) pick = c;
    if (pick < 0) return 0;
    LiveVoice& v = voices[pick];
    std::array<float, 8> h{};
    for (size_t k = 0; k < h.size(); ++k) h[k] = std::max(0.0f, finiteOr(timbre.harmonics[k], 0.0f));
    v.table.build(h.data(), h.size());
    v.timbre = timbre;
    v.timbre.pulseRatio = std::clamp(finiteOr(timbre.pulseRatio, 0.5f), 0.05f, 2.0f);
    const float glideSeconds = std::clamp(finiteOr(timbre.glideSeconds, 0.03f), 0.002f, 2.0f);
    v.glide = 1.0f - std::exp(-1.0f / (glideSeconds * kRate));
    v.target = sane(sound);
    // It starts at the target's pitch and colour but from silence, and glides in.
    v.now = v.target;
    v.now.toneGain = v.now.noiseGain = 0.0f;
    v.phase = v.pulsePhase = 0;
    v.toneLp = v.noiseHp = v.noiseLp1 = v.noiseLp2 = 0.0f;
    v.noise = Noise(0x5EED0000u + static_cast<uint32_t>(pick) * 7919u);
    v.owned = v.sounding = true;
    return liveSlots_.claim(pick);
}

void Mixer::setLive(VoiceId voice, const LiveSound& sound) {
    const int c = liveSlots_.channelOf(voice);
    if (c < 0 || !(*lives_)[c].owned) return;
    (*lives_)[c].target = sane(sound);
}

void Mixer::stopLive(VoiceId voice) {
    const int c = liveSlots_.channelOf(voice);
    if (c < 0) return;
    LiveVoice& v = (*lives_)[c];
    v.owned = false;
    v.target.toneGain = v.target.noiseGain = 0.0f;
}

bool Mixer::isLive(VoiceId voice) const {
    const int c = liveSlots_.channelOf(voice);
    return c >= 0 && (*lives_)[c].owned;
}

void Mixer::mixBlock(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);

    for (ClipVoice& v : *clips_) {
        if (!v.sounding) continue;
        const int16_t* s = v.clip->samples.data();
        const size_t length = v.clip->frames();
        const bool stereo = v.clip->channels == 2;
        constexpr float kScale = 1.0f / 32768.0f;
        for (int i = 0; i < frames; ++i) {
            if (v.frame >= length) {
                if (!v.loop) {
                    v.owned = v.sounding = false;
                    break;
                }
                v.frame = 0;
            }
            v.left += (v.leftTarget - v.left) * kVolumeGlide;
            v.right += (v.rightTarget - v.right) * kVolumeGlide;
            const float l = s[v.frame * (stereo ? 2 : 1)] * kScale;
            const float r = stereo ? s[v.frame * 2 + 1] * kScale : l;
            out[2 * i] += l * v.left;
            out[2 * i + 1] += r * v.right;
            ++v.frame;
        }
        if (!v.owned && v.left < kSilent && v.right < kSilent) v.sounding = false;
    }

    for (LiveVoice& v : *lives_) {
        if (!v.sounding) continue;
        const float k = v.glide;
        LiveSound& n = v.now;
        const LiveSound& t = v.target;
        // A voice held at silence (a doppler voice with no car near) costs nothing.
        if (n.toneGain < kSilent && n.noiseGain < kSilent && t.toneGain < kSilent && t.noiseGain < kSilent) {
            n = t;
            n.toneGain = n.noiseGain = 0.0f;
            if (!v.owned) v.sounding = false;
            continue;
        }
        // The filters and pan follow per block: they move slowly next to the pitch and gains.
        const float kBlockGlide = 1.0f - std::pow(1.0f - k, static_cast<float>(frames));
        n.brightness += (t.brightness - n.brightness) * kBlockGlide;
        n.pulse += (t.pulse - n.pulse) * kBlockGlide;
        n.noiseLowHz += (t.noiseLowHz - n.noiseLowHz) * kBlockGlide;
        n.noiseHighHz += (t.noiseHighHz - n.noiseHighHz) * kBlockGlide;
        const float panStart = n.pan;
        n.pan += (t.pan - n.pan) * kBlockGlide;
        float l0, r0, l1, r1;
        panGains(1.0f, panStart, l0, r0);
        panGains(1.0f, n.pan, l1, r1);
        const float hp = poleFor(n.noiseLowHz), lp = poleFor(n.noiseHighHz);
        // The tone's low-pass sits a few harmonics up, further with brightness.
        const float toneCut = poleFor(n.pitchHz * (1.5f + 10.0f * n.brightness));
        const float pulseDepth = n.pulse * 0.5f;
        const float ratio = v.timbre.pulseRatio;
        constexpr float kPhasePerHz = 4294967296.0f / kRate;
        const Wavetable& sine = synth_detail::sineTable();
        const float inv = 1.0f / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            n.pitchHz += (t.pitchHz - n.pitchHz) * k;
            n.toneGain += (t.toneGain - n.toneGain) * k;
            n.noiseGain += (t.noiseGain - n.noiseGain) * k;
            const float hz = std::min(n.pitchHz, kRate * 0.45f);
            // Through a 64-bit integer: a float to unsigned conversion is slow on x86.
            v.phase += static_cast<uint32_t>(static_cast<int64_t>(hz * kPhasePerHz));
            v.pulsePhase += static_cast<uint32_t>(static_cast<int64_t>(hz * ratio * kPhasePerHz));
            const float firing = 1.0f - pulseDepth * (1.0f + sine.at(v.pulsePhase));
            v.toneLp += toneCut * (v.table.at(v.phase) * firing - v.toneLp);
            const float white = v.noise.white();
            v.noiseHp += hp * (white - v.noiseHp);
            v.noiseLp1 += lp * ((white - v.noiseHp) - v.noiseLp1);
            v.noiseLp2 += lp * (v.noiseLp1 - v.noiseLp2);
            const float mono = v.toneLp * n.toneGain + v.noiseLp2 * n.noiseGain * 2.0f;
            const float f = static_cast<float>(i) * inv;
            out[2 * i] += mono * (l0 + (l1 - l0) * f);
            out[2 * i + 1] += mono * (r0 + (r1 - r0) * f);
        }
        if (!v.owned && n.toneGain < kSilent && n.noiseGain < kSilent) v.sounding = false;
    }
}

void Mixer::render(int16_t* interleaved, int frames) {
    float block[kBlock * 2];
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        const bool still = paused_ && pauseGain_ <= 0.0f;
        if (still) {
            // Paused and faded: nothing moves on, nothing sounds.
            std::fill(interleaved, interleaved + n * 2, int16_t{0});
        } else {
            mixBlock(block, n);
            const float pauseTarget = paused_ ? 0.0f : 1.0f;
            float gain = limiter_;
            for (int i = 0; i < n; ++i) {
                pauseGain_ = pauseTarget > pauseGain_ ? std::min(pauseTarget, pauseGain_ + kPauseStep)
                                                      : std::max(pauseTarget, pauseGain_ - kPauseStep);
                float l = block[2 * i] * kBusGain * pauseGain_;
                float r = block[2 * i + 1] * kBusGain * pauseGain_;
                if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
                // A peak limiter with an instant attack: the gain drops to whatever keeps this
                // frame at the ceiling, then recovers slowly. Linked across the two channels so
                // the image does not shift.
                gain += (1.0f - gain) * kLimiterRelease;
                const float peak = std::max(std::fabs(l), std::fabs(r)) * gain;
                if (peak > kCeiling) gain *= kCeiling / peak;
                l *= gain;
                r *= gain;
                interleaved[2 * i] = toPcm(l);
                interleaved[2 * i + 1] = toPcm(r);
            }
            limiter_ = gain;
        }
        interleaved += n * 2;
        frames -= n;
    }
}

} // namespace engine
