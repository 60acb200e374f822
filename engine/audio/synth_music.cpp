// The music loop: 16 bars at 100 bpm (38.4 s) of Am–F–C–G with pads, bass, an arpeggio, drums
// and, in the second half, a lead tune. Everything is written on a circular timeline (a note's
// tail that runs past the end continues at the start, and the echo is run round the loop
// twice), so the loop repeats without a seam.
#include "engine/audio/synth_dsp.h"

namespace engine::synth_detail {
namespace {

constexpr int kBeat = kMusicBeatFrames;
constexpr int kBar = 4 * kBeat;
constexpr int kBars = kMusicBars;
constexpr int kFrames = kMusicFrames;

// Interleaved stereo on the loop's circular timeline.
struct Bus {
    std::vector<float> s = std::vector<float>(2 * static_cast<size_t>(kFrames), 0.0f);
};

int wrap(long long frame) {
    long long f = frame % kFrames;
    return static_cast<int>(f < 0 ? f + kFrames : f);
}

int atBeat(int bar, double beat) { return bar * kBar + static_cast<int>(std::lround(beat * kBeat)); }

struct Pan {
    float l, r;
    Pan(float pan, float gain) {
        const double a = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * 0.25 * 3.14159265358979323846;
        l = static_cast<float>(std::cos(a)) * gain;
        r = static_cast<float>(std::sin(a)) * gain;
    }
};

struct Envelope {
    double attack = 0.005;  // s, linear rise
    double decayTau = 0.3;  // s, towards the sustain level
    float sustain = 0.5f;
    double release = 0.05;  // s, linear fall after the gate
};

// An envelope played over one gate, stepped a sample at a time: at(i) must be called with
// i = 0, 1, 2, ... since the decay is kept as a running product.
struct EnvelopeSteps {
    EnvelopeSteps(const Envelope& e, double gateSeconds)
        : attack(std::max(1, samplesFor(e.attack))),
          gate(samplesFor(gateSeconds)),
          release(std::max(1, samplesFor(e.release))),
          sustain(e.sustain),
          k(decayPerSample(e.decayTau)) {}
    float at(int i) {
        float env;
        if (i < attack) {
            env = static_cast<float>(i) / attack;
        } else {
            env = sustain + (1.0f - sustain) * decay;
            decay *= k;
        }
        if (i >= gate) env *= 1.0f - static_cast<float>(i - gate) / release;
        return env;
    }
    const int attack, gate, release;
    const float sustain, k;
    float decay = 1.0f;
};

// A pitched note from a wavetable. A note without sustain ends once it has decayed to -50 dB.
void addNote(Bus& bus, const Wavetable& wave, int start, double midi, double gateSeconds, const Envelope& e,
             float gain, float pan, double detuneCents = 0.0) {
    const uint32_t step = Wavetable::step(midiHz(midi + detuneCents / 100.0));
    EnvelopeSteps shape(e, gateSeconds);
    int length = shape.gate + shape.release;
    if (e.sustain <= 0.0f) length = std::min(length, shape.attack + samplesFor(e.decayTau * 5.8));
    const Pan p(pan, gain);
    uint32_t phase = 0;
    int at = wrap(start);
    for (int i = 0; i < length; ++i) {
        const float env = shape.at(i);
        const float v = wave.at(phase) * env;
        phase += step;
        bus.s[2 * at] += v * p.l;
        bus.s[2 * at + 1] += v * p.r;
        if (++at == kFrames) at = 0;
    }
}

// Several voices under one envelope (a pad chord): one envelope and one write per sample.
struct ChordVoice {
    double midi;
    double detuneCents;
    float pan;
};

void addChord(Bus& bus, const Wavetable& wave, int start, const std::vector<ChordVoice>& voices, double gateSeconds,
              const Envelope& e, float gain) {
    constexpr int kMaxVoices = 8;
    const int count = std::min(static_cast<int>(voices.size()), kMaxVoices);
    uint32_t steps[kMaxVoices], phases[kMaxVoices] = {};
    float left[kMaxVoices], right[kMaxVoices];
    for (int v = 0; v < count; ++v) {
        steps[v] = Wavetable::step(midiHz(voices[v].midi + voices[v].detuneCents / 100.0));
        const Pan p(voices[v].pan, gain);
        left[v] = p.l;
        right[v] = p.r;
    }
    EnvelopeSteps shape(e, gateSeconds);
    int at = wrap(start);
    for (int i = 0; i < shape.gate + shape.release; ++i) {
        const float env = shape.at(i);
        float l = 0.0f, r = 0.0f;
        for (int v = 0; v < count; ++v) {
            const float s = wave.at(phases[v]);
            phases[v] += steps[v];
            l += s * left[v];
            r += s * right[v];
        }
        bus.s[2 * at] += l * env;
        bus.s[2 * at + 1] += r * env;
        if (++at == kFrames) at = 0;
    }
}

void addKick(Bus& bus, int start, float gain) {
    const Wavetable& sine = sineTable();
    const int length = samplesFor(0.35), attack = samplesFor(0.001);
    const float k = decayPerSample(0.12), sweepK = decayPerSample(0.04);
    // The pitch falls from 120 Hz to 45 Hz; phase steps are linear in frequency.
    const float floorStep = static_cast<float>(Wavetable::step(45.0));
    const float sweepStep = static_cast<float>(Wavetable::step(120.0)) - floorStep;
    float env = gain, sweep = 1.0f;
    uint32_t phase = 0;
    int at = wrap(start);
    for (int i = 0; i < length; ++i) {
        const float ramp = i < attack ? static_cast<float>(i) / attack : 1.0f;
        const float v = sine.at(phase) * env * ramp;
        phase += static_cast<uint32_t>(floorStep + sweepStep * sweep);
        sweep *= sweepK;
        env *= k;
        bus.s[2 * at] += v;
        bus.s[2 * at + 1] += v;
        if (++at == kFrames) at = 0;
    }
}

void addSnare(Bus& bus, Noise& noise, int start, float gain) {
    const Wavetable& sine = sineTable();
    const int length = samplesFor(0.25), attack = samplesFor(0.001);
    const float noiseK = decayPerSample(0.07), toneK = decayPerSample(0.05);
    const uint32_t step = Wavetable::step(190.0);
    const float a = OnePole::coefficient(6000.0);  // takes the hiss off the top
    OnePole lp;
    float noiseEnv = gain, toneEnv = gain * 0.6f, previous = 0.0f;
    uint32_t phase = 0;
    const Pan p(-0.1f, 1.0f);
    int at = wrap(start);
    for (int i = 0; i < length; ++i) {
        const float ramp = i < attack ? static_cast<float>(i) / attack : 1.0f;
        const float n = lp.lowPass(noise.white(), a);
        const float v = ((n - 0.5f * previous) * noiseEnv + sine.at(phase) * toneEnv) * ramp;
        previous = n;
        phase += step;
        noiseEnv *= noiseK;
        toneEnv *= toneK;
        bus.s[2 * at] += v * p.l;
        bus.s[2 * at + 1] += v * p.r;
        if (++at == kFrames) at = 0;
    }
}

void addHat(Bus& bus, Noise& noise, int start, float gain) {
    const int length = samplesFor(0.12), attack = samplesFor(0.0005);
    const float k = decayPerSample(0.025);
    const float a = OnePole::coefficient(7000.0);
    OnePole lp;
    float env = gain;
    const Pan p(0.3f, 1.0f);
    int at = wrap(start);
    for (int i = 0; i < length; ++i) {
        const float ramp = i < attack ? static_cast<float>(i) / attack : 1.0f;
        const float n = noise.white();
        const float v = (n - lp.lowPass(n, a)) * env * ramp;
        env *= k;
        bus.s[2 * at] += v * p.l;
        bus.s[2 * at + 1] += v * p.r;
        if (++at == kFrames) at = 0;
    }
}

// Echoes bouncing left and right. The recursion runs over the loop twice and only the second
// lap is kept, so the echoes of the last bars are heard over the first ones, as they will be
// when the loop repeats.
void addPingPongEcho(const Bus& in, Bus& out, int delay, float feedback, float wet) {
    std::vector<float> line(2 * static_cast<size_t>(delay), 0.0f);
    int pos = 0;
    for (int lap = 0; lap < 2; ++lap) {
        for (int i = 0; i < kFrames; ++i) {
            const float xl = in.s[2 * i], xr = in.s[2 * i + 1];
            const float yl = xl + feedback * line[2 * pos + 1];
            const float yr = xr + feedback * line[2 * pos];
            line[2 * pos] = yl;
            line[2 * pos + 1] = yr;
            if (++pos == delay) pos = 0;
            if (lap == 1) {
                out.s[2 * i] += xl + wet * (yl - xl);
                out.s[2 * i + 1] += xr + wet * (yr - xr);
            }
        }
    }
}

struct Chord {
    int bass;
    int pad[3];
    int arp[5];
};

// Am, F, C, G, voiced to move as little as possible.
constexpr Chord kChords[4] = {
    {45, {57, 60, 64}, {69, 72, 76, 81, 84}},
    {41, {57, 60, 65}, {65, 69, 72, 77, 81}},
    {48, {55, 60, 64}, {67, 72, 76, 79, 84}},
    {43, {55, 59, 62}, {67, 71, 74, 79, 83}},
};

struct Step {
    double beat, beats;
    int note;  // semitones above the chord's bass, or a MIDI note for the tune
};

constexpr Step kBassCalm[] = {{0, 1.5, 0}, {1.5, 0.5, 0}, {2, 1, 7}, {3, 1, 0}};
constexpr Step kBassDrive[] = {{0, 0.5, 0}, {0.5, 0.5, 12}, {1, 0.5, 0}, {1.5, 0.5, 0},
                               {2, 0.5, 7}, {2.5, 0.5, 12}, {3, 0.5, 0}, {3.5, 0.5, 7}};
constexpr int kArpCalm[8] = {0, 1, 2, 1, 3, 2, 1, 2};
constexpr int kArpDrive[8] = {0, 2, 1, 3, 2, 4, 3, 2};

// The tune of bars 8–15, one line per bar.
const std::vector<std::vector<Step>> kTune = {
    {{0, 1, 72}, {1, 1, 76}, {2, 1.5, 79}, {3.5, 0.5, 76}},
    {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 2, 72}},
    {{0, 1, 79}, {1, 1, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 3, 74}, {3, 1, 71}},
    {{0, 1, 72}, {1, 1, 76}, {2, 1.5, 81}, {3.5, 0.5, 79}},
    {{0, 1, 77}, {1, 1, 76}, {2, 1, 72}, {3, 1, 69}},
    {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 67}},
    {{0, 2, 71}, {2, 1.5, 74}},
};

} // namespace

SynthClip makeMusicClip() {
    static const Wavetable padWave{1.0f, 0.35f, 0.2f, 0.1f, 0.06f};
    static const Wavetable bassWave{1.0f, 0.5f, 0.3f, 0.15f, 0.08f};
    static const Wavetable pluckWave{1.0f, 0.4f, 0.2f, 0.1f};
    static const Wavetable leadWave{1.0f, 0.15f, 0.11f, 0.0f, 0.04f};
    const double beatSeconds = static_cast<double>(kBeat) / kRate;

    Bus dry, echoed;
    Noise noise(101);
    const Envelope pad{0.3, 1.5, 0.7f, 0.6};
    const Envelope bass{0.005, 0.25, 0.5f, 0.04};
    const Envelope pluck{0.002, 0.14, 0.0f, 0.0};
    const Envelope lead{0.02, 0.6, 0.6f, 0.12};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar % 4];
        const bool drive = bar >= 8;

        std::vector<ChordVoice> padVoices;
        for (int note : chord.pad) {
            padVoices.push_back({static_cast<double>(note), -7.0, -0.6f});
            padVoices.push_back({static_cast<double>(note), 7.0, 0.6f});
        }
        addChord(dry, padWave, atBeat(bar, 0), padVoices, 4 * beatSeconds - 0.05, pad, 0.09f);
        for (const Step& s : drive ? std::vector<Step>(std::begin(kBassDrive), std::end(kBassDrive))
                                   : std::vector<Step>(std::begin(kBassCalm), std::end(kBassCalm)))
            addNote(dry, bassWave, atBeat(bar, s.beat), chord.bass + s.note, s.beats * beatSeconds * 0.9, bass, 0.45f, 0.0f);

        const int* arp = drive ? kArpDrive : kArpCalm;
        for (int i = 0; i < 8; ++i)
            addNote(echoed, pluckWave, atBeat(bar, 0.5 * i), chord.arp[arp[i]], 0.3, pluck, 0.13f, i % 2 ? 0.35f : -0.35f);
        if (drive)
            for (const Step& s : kTune[bar - 8])
                addNote(echoed, leadWave, atBeat(bar, s.beat), s.note, s.beats * beatSeconds * 0.92, lead, 0.2f, 0.1f);

        addKick(dry, atBeat(bar, 0), 0.9f);
        addKick(dry, atBeat(bar, 2), 0.9f);
        if (drive) addKick(dry, atBeat(bar, 2.5), 0.6f);
        if (bar >= 4) {
            addSnare(dry, noise, atBeat(bar, 1), 0.35f);
            addSnare(dry, noise, atBeat(bar, 3), 0.35f);
        }
        for (int i = 0; i < (drive ? 16 : 8); ++i) {
            const double beat = drive ? 0.25 * i : 0.5 * i;
            const bool offBeat = std::fmod(beat, 1.0) == 0.5;
            addHat(dry, noise, atBeat(bar, beat), offBeat ? 0.22f : (drive && std::fmod(beat, 0.5) != 0.0 ? 0.08f : 0.12f));
        }
    }
    // A snare roll into the top of the loop.
    for (int i = 0; i < 4; ++i) addSnare(dry, noise, atBeat(kBars - 1, 3 + 0.25 * i), 0.15f + 0.07f * i);

    addPingPongEcho(echoed, dry, kBeat * 3 / 4, 0.35f, 0.35f);

    SynthClip clip;
    clip.samples = toPcm(dry.s, 0.8f);
    clip.channels = 2;
    clip.sampleRate = kRate;
    clip.loopable = true;
    return clip;
}

} // namespace engine::synth_detail
