// The game's sound effects, each a short mono clip built from oscillators and filtered noise.
#include "engine/audio/synth_dsp.h"

namespace engine::synth_detail {
namespace {

// Linear ramps at both ends so that no clip starts or stops with a click.
void fadeEdges(std::vector<float>& x, double inSeconds, double outSeconds) {
    const size_t in = std::min(x.size(), static_cast<size_t>(samplesFor(inSeconds)));
    const size_t out = std::min(x.size(), static_cast<size_t>(samplesFor(outSeconds)));
    for (size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

SynthClip mono(const std::vector<float>& x, float peak, bool loopable = false) {
    SynthClip clip;
    clip.samples = toPcm(x, peak);
    clip.channels = 1;
    clip.sampleRate = kRate;
    clip.loopable = loopable;
    return clip;
}

// An inharmonic ring (a struck metal or glass part): partials at given ratios, each decaying.
struct Partial {
    double ratio;
    float amp;
    double tau;
};

void addRing(std::vector<float>& x, double startSeconds, double hz, float gain, std::initializer_list<Partial> partials) {
    const Wavetable& sine = sineTable();
    const int start = samplesFor(startSeconds);
    const int attack = samplesFor(0.001);
    for (const Partial& p : partials) {
        if (hz * p.ratio > 16000.0) continue;  // shrill, and near aliasing
        const uint32_t step = Wavetable::step(hz * p.ratio);
        const float k = decayPerSample(p.tau);
        const int length = samplesFor(p.tau * 7.0);  // down to about -60 dB
        uint32_t phase = 0;
        float env = gain * p.amp;
        for (int i = 0; i < length && start + i < static_cast<int>(x.size()); ++i) {
            float ramp = i < attack ? static_cast<float>(i) / attack : 1.0f;
            x[start + i] += sine.at(phase) * env * ramp;
            phase += step;
            env *= k;
        }
    }
}

} // namespace

SynthClip makeEngineClip() {
    // A throttle burst: the revs climb fast and level off; a buzzy tone whose firing pulses show
    // as a wobble at half the fundamental, over some intake rumble. It is an accent over the
    // race's continuous engine, so it swells and dies away within its second, and sits lower.
    static const Wavetable buzz{1.0f, 0.7f, 0.5f, 0.38f, 0.28f, 0.2f, 0.14f, 0.1f};
    const Wavetable& sine = sineTable();
    std::vector<float> x(kEngineFrames);
    Noise noise(11);
    OnePole intake, intake2;
    const float intakeA = OnePole::coefficient(700.0);
    uint32_t phase = 0, sub = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = 1.0 - std::exp(-t / 0.3);
        const double hz = 70.0 + 140.0 * rise;
        phase += Wavetable::step(hz);
        sub += Wavetable::step(hz * 0.5);
        const float pulse = 0.72f + 0.28f * sine.at(sub);
        const float tone = buzz.at(phase) * pulse;
        const float rumble = intake2.lowPass(intake.lowPass(noise.white(), intakeA), intakeA) * 2.0f;
        x[i] = (tone * 0.8f + rumble * 0.6f) * static_cast<float>((0.65 + 0.35 * rise) * std::exp(-t / 0.3));
    }
    fadeEdges(x, 0.03, 0.25);
    return mono(x, 0.35f);
}

SynthClip makeBrakeClip() {
    // Tyre squeal: a high, slightly unsteady tone that sags as the car slows, with hiss.
    static const Wavetable squeal{1.0f, 0.25f, 0.12f};
    std::vector<float> x(kBrakeFrames);
    Noise noise(23);
    OnePole hissHigh, hissLow;
    const float highA = OnePole::coefficient(2000.0), lowA = OnePole::coefficient(5000.0);
    const int retarget = samplesFor(0.04);
    float wobble = 0.0f, wobbleTarget = 0.0f, flutter = 0.0f, flutterTarget = 0.0f;
    uint32_t phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (i % retarget == 0) {
            wobbleTarget = noise.white();
            flutterTarget = noise.white();
        }
        wobble += (wobbleTarget - wobble) * 0.002f;
        flutter += (flutterTarget - flutter) * 0.004f;
        const double t = static_cast<double>(i) / kRate;
        const double hz = 1750.0 * (1.0 + 0.035 * wobble) * (1.0 - 0.08 * t / 0.8);
        phase += Wavetable::step(hz);
        const float n = noise.white();
        const float hiss = hissLow.lowPass(n - hissHigh.lowPass(n, highA), lowA);
        x[i] = squeal.at(phase) * (0.8f + 0.2f * flutter) * 0.8f + hiss * 0.5f;
    }
    fadeEdges(x, 0.04, 0.2);
    return mono(x, 0.7f);
}

namespace {

// The impact of a crash: a burst of noise that darkens, a second crunch, a thud and two
// metallic clanks, added into `x` from its start.
void addImpact(std::vector<float>& x) {
    const Wavetable& sine = sineTable();
    Noise noise(37);
    OnePole crunch;
    const float hitK = decayPerSample(0.12), crunchK = decayPerSample(0.1), thudK = decayPerSample(0.09);
    const int crunchAt = samplesFor(0.07);
    const size_t length = std::min(x.size(), static_cast<size_t>(samplesFor(1.0)));
    float hit = 1.0f, second = 0.7f, thud = 1.0f, a = OnePole::coefficient(6000.0);
    uint32_t thudPhase = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) a = OnePole::coefficient(400.0 + 5600.0 * std::exp(-t / 0.15));
        float env = hit;
        if (static_cast<int>(i) >= crunchAt) {
            env += second;
            second *= crunchK;
        }
        hit *= hitK;
        const float n = crunch.lowPass(noise.white(), a) * env;
        thudPhase += Wavetable::step(55.0 + 40.0 * std::exp(-t / 0.05));
        const float body = sine.at(thudPhase) * thud;
        thud *= thudK;
        x[i] += n * 1.1f + body * 0.8f;
    }
    addRing(x, 0.01, 523.0, 0.35f, {{1.0, 1.0f, 0.45}, {2.27, 0.7f, 0.3}, {3.33, 0.6f, 0.25}, {4.65, 0.5f, 0.18}, {6.33, 0.4f, 0.12}});
    addRing(x, 0.16, 434.0, 0.2f, {{1.0, 1.0f, 0.35}, {2.27, 0.7f, 0.25}, {3.33, 0.6f, 0.2}, {4.65, 0.5f, 0.15}});
}

// Breaking glass: a bright crack, then shards tinkling, densest at first, over a hiss; from
// `startSeconds`, at `gain`.
void addGlass(std::vector<float>& x, double startSeconds, float gain, uint32_t seed) {
    Noise noise(seed);
    OnePole crackLp, shimmerLp;
    const float crackA = OnePole::coefficient(3000.0), shimmerA = OnePole::coefficient(5000.0);
    const float crackK = decayPerSample(0.02), shimmerK = decayPerSample(0.18);
    float crack = gain, shimmer = 0.25f * gain;
    for (size_t i = static_cast<size_t>(samplesFor(startSeconds)); i < x.size(); ++i) {
        const float n = noise.white();
        x[i] += (n - crackLp.lowPass(n, crackA)) * crack + (n - shimmerLp.lowPass(n, shimmerA)) * shimmer;
        crack *= crackK;
        shimmer *= shimmerK;
    }
    for (int k = 0; k < 28; ++k) {
        const float u = noise.unit();
        const double at = startSeconds + 0.5 * u * u;
        const double hz = noise.range(1800.0f, 5000.0f);
        const double tau = noise.range(0.03f, 0.12f);
        const float g = gain * noise.range(0.2f, 0.7f) * static_cast<float>(1.0 - (at - startSeconds));
        addRing(x, at, hz, g, {{1.0, 1.0f, tau}, {2.32, 0.5f, tau * 0.7}, {3.87, 0.25f, tau * 0.5}});
    }
}

// Metal dragged along the road: a grinding band of noise that judders as the wreck bounces,
// with a screech riding on it, from `startSeconds` to the end, fading.
void addScrape(std::vector<float>& x, double startSeconds, float gain) {
    static const Wavetable screech{1.0f, 0.4f, 0.3f, 0.15f};
    Noise noise(89);
    OnePole low, high;
    const float lowA = OnePole::coefficient(3500.0), highA = OnePole::coefficient(700.0);
    const size_t start = static_cast<size_t>(samplesFor(startSeconds));
    const size_t length = x.size() > start ? x.size() - start : 0;
    const int retarget = samplesFor(0.03);
    float judder = 0.0f, judderTarget = 0.0f;
    uint32_t phase = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i % static_cast<size_t>(retarget) == 0) judderTarget = 0.4f + 0.6f * noise.unit();
        judder += (judderTarget - judder) * 0.003f;
        const double t = static_cast<double>(i) / kRate;
        const float swell = static_cast<float>(std::min(1.0, t / 0.05) * std::exp(-t / 0.45));
        const float n = noise.white();
        const float band = low.lowPass(n, lowA) - high.lowPass(n, highA);
        phase += Wavetable::step(1250.0 * (1.0 - 0.2 * t) + 60.0 * judder);
        x[start + i] += (band * 1.6f + screech.at(phase) * 0.12f) * judder * swell * gain;
    }
}

} // namespace

SynthClip makeCrashClip() {
    // The crash in three layers: the impact, the glass giving way a moment after, and the
    // wreck scraping along the road under both.
    std::vector<float> x(kCrashFrames);
    addImpact(x);
    addGlass(x, 0.03, 0.55f, 79);
    addScrape(x, 0.08, 0.8f);
    fadeEdges(x, 0.001, 0.15);
    return mono(x, 0.9f);
}

SynthClip makeWhooshClip() {
    // A car going by close: a band of air noise that swells and falls while its centre sweeps
    // down, as a passing body does.
    std::vector<float> x(kWhooshFrames);
    Noise noise(97);
    OnePole low1, low2, high;
    const double length = static_cast<double>(kWhooshFrames) / kRate;
    float lowA = 0.0f, highA = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / length;
        if (i % 32 == 0) {
            const double centre = 2600.0 * std::pow(0.25, u);  // 2.6 kHz down to 650 Hz
            lowA = OnePole::coefficient(centre * 1.8);
            highA = OnePole::coefficient(centre * 0.5);
        }
        // Rises fast to its middle, falls away slower.
        const double swell = u < 0.35 ? std::sin(u / 0.35 * 1.5707963) : std::exp(-(u - 0.35) / 0.22);
        const float n = noise.white();
        const float band = low2.lowPass(low1.lowPass(n, lowA), lowA) - high.lowPass(n, highA);
        x[i] = band * static_cast<float>(swell * swell);
    }
    fadeEdges(x, 0.01, 0.05);
    return mono(x, 0.8f);
}

SynthClip makeClickClip() {
    // A short, dry tick for buttons.
    const Wavetable& sine = sineTable();
    std::vector<float> x(kClickFrames);
    Noise noise(41);
    const float toneK = decayPerSample(0.004), tickK = decayPerSample(0.0015), bodyK = decayPerSample(0.008);
    float tone = 1.0f, tick = 0.4f, body = 0.4f;
    uint32_t p1 = 0, p2 = 0;
    for (float& v : x) {
        v = sine.at(p1) * tone + noise.white() * tick + sine.at(p2) * body;
        p1 += Wavetable::step(2200.0);
        p2 += Wavetable::step(600.0);
        tone *= toneK;
        tick *= tickK;
        body *= bodyK;
    }
    fadeEdges(x, 0.0003, 0.005);
    return mono(x, 0.6f);
}

SynthClip makeExplosionClip() {
    // A low boom: darkening noise over a falling sub tone, with crackle early on.
    const Wavetable& sine = sineTable();
    std::vector<float> x(kExplosionFrames);
    Noise noise(53);
    OnePole lp1, lp2;
    const float envK = decayPerSample(0.45), boomK = decayPerSample(0.5), crackleEnvK = decayPerSample(0.4);
    float env = 1.0f, boom = 1.0f, crackleEnv = 1.0f, crackle = 0.0f, a = 0.0f;
    uint32_t phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) a = OnePole::coefficient(150.0 + 2500.0 * std::exp(-t / 0.25));
        const float rumble = lp2.lowPass(lp1.lowPass(noise.white(), a), a) * env;
        phase += Wavetable::step(30.0 + 50.0 * std::exp(-t / 0.15));
        const float sub = sine.at(phase) * boom;
        if (noise.unit() < 0.004f * crackleEnv) crackle = noise.range(-1.0f, 1.0f) * crackleEnv;
        crackle *= 0.97f;
        x[i] = rumble * 2.0f + sub + crackle * 0.5f;
        env *= envK;
        boom *= boomK;
        crackleEnv *= crackleEnvK;
    }
    fadeEdges(x, 0.004, 0.1);
    return mono(x, 0.9f);
}

SynthClip makePickupClip() {
    // A bright rising chime: three quick bell notes of a major chord.
    std::vector<float> x(kPickupFrames);
    const std::initializer_list<Partial> bell{{1.0, 1.0f, 0.22}, {2.0, 0.35f, 0.12}, {3.0, 0.15f, 0.08}, {4.2, 0.08f, 0.05}};
    addRing(x, 0.0, midiHz(88), 1.0f, bell);    // E6
    addRing(x, 0.075, midiHz(92), 0.9f, bell);  // G#6
    addRing(x, 0.15, midiHz(95), 0.8f, bell);   // B6
    fadeEdges(x, 0.0, 0.05);
    return mono(x, 0.7f);
}

SynthClip makeHornClip() {
    // A two-tone car horn: two nasal, square-ish tones a minor third apart.
    static const Wavetable reed{1.0f, 0.2f, 0.45f, 0.15f, 0.3f, 0.1f, 0.2f, 0.05f, 0.12f};
    std::vector<float> x(kHornFrames);
    OnePole tone;
    const float a = OnePole::coefficient(3000.0);
    const uint32_t s1 = Wavetable::step(410.0), s2 = Wavetable::step(493.0);
    uint32_t p1 = 0, p2 = 0;
    for (float& v : x) {
        v = tone.lowPass((reed.at(p1) + reed.at(p2)) * 0.5f, a);
        p1 += s1;
        p2 += s2;
    }
    fadeEdges(x, 0.015, 0.05);
    return mono(x, 0.7f);
}

SynthClip makeSirenClip() {
    // A police wail sweeping 550–1350 Hz once a second. The phase is written in closed form
    // and the centre frequency is a whole number of cycles a second, so the clip ends exactly
    // where it starts and loops without a click.
    static const Wavetable brass{1.0f, 0.3f, 0.25f, 0.1f, 0.08f};
    const Wavetable& sine = sineTable();
    constexpr double centreHz = 950.0, depthHz = 400.0, period = static_cast<double>(kSirenFrames) / kRate;
    std::vector<float> x(kSirenFrames);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cosine = sine.atCycles(t / period + 0.25);
        const double cycles = centreHz * t + depthHz * period / kTwoPi * (1.0 - cosine);
        x[i] = brass.atCycles(cycles);
    }
    return mono(x, 0.7f, true);
}

SynthClip makeFireClip() {
    // A cannon shot: a sharp blast, a deep thump and a rolling tail.
    const Wavetable& sine = sineTable();
    std::vector<float> x(kFireFrames);
    Noise noise(67);
    OnePole blastLp, rumble1, rumble2;
    const float blastK = decayPerSample(0.06), thumpK = decayPerSample(0.16), tailK = decayPerSample(0.3);
    const float rumbleA = OnePole::coefficient(200.0);
    const int tailAttack = samplesFor(0.01);
    float blast = 1.0f, thump = 1.0f, tail = 1.0f, a = 0.0f;
    uint32_t phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) a = OnePole::coefficient(300.0 + 4000.0 * std::exp(-t / 0.05));
        const float n = noise.white();
        const float crack = blastLp.lowPass(n, a) * blast;
        phase += Wavetable::step(40.0 + 90.0 * std::exp(-t / 0.03));
        const float body = sine.at(phase) * thump;
        const float ramp = static_cast<int>(i) < tailAttack ? static_cast<float>(i) / tailAttack : 1.0f;
        const float roll = rumble2.lowPass(rumble1.lowPass(n, rumbleA), rumbleA) * tail * ramp;
        x[i] = crack * 0.8f + body + roll * 3.0f;
        blast *= blastK;
        thump *= thumpK;
        tail *= tailK;
    }
    fadeEdges(x, 0.001, 0.1);
    return mono(x, 0.9f);
}

SynthClip makeGlassClip() {
    std::vector<float> x(kGlassFrames);
    addGlass(x, 0.0, 1.0f, 79);
    fadeEdges(x, 0.001, 0.08);
    return mono(x, 0.75f);
}

} // namespace engine::synth_detail
