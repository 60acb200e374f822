// The game's mixer: the limiter keeps any pile-up below full scale, live voices sound at the
// pitch they are given and glide between values, and the pause, a stop and a pan do what they
// say without a click.
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "tests/support/audio_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = Mixer::kRate;

std::vector<int16_t> render(Mixer& mixer, double seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
    mixer.render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

using test_support::largestStep;
using test_support::pitchOf;
int peak(const std::vector<int16_t>& s) { return test_support::peakOf(s); }

LiveSound tone(float hz) {
    LiveSound s;
    s.pitchHz = hz;
    s.toneGain = 0.8f;
    s.pulse = 0.0f;
    return s;
}

TEST(Mixer, EveryClipAtOnceOverTheMusicStaysBelowFullScale) {
    Mixer mixer;
    const ClipBank& bank = ClipBank::instance();
    ASSERT_NE(mixer.play(bank.find("Sounds/music"), 1.0f, true), 0);
    // Every channel left, each a loud clip at full volume, started together: a sum of about
    // twenty times full scale before the limiter.
    int started = 0;
    for (const char* name : {"Sounds/crash", "Sounds/explosion", "Sounds/fire", "Sounds/horn", "Sounds/brake"})
        for (int i = 0; i < 6; ++i) started += mixer.play(bank.find(name), 1.0f, false) != 0;
    EXPECT_EQ(started, 30);
    const auto out = render(mixer, 0.3);
    EXPECT_LT(peak(out), 32767);
    EXPECT_GT(peak(out), 32767 / 2);  // held down, not silenced
    EXPECT_LT(mixer.limiterGain(), 0.5f);
    EXPECT_LT(peak(render(mixer, 1.2)), 32767);
    // And it lets go again once the pile-up is over: the music alone comes back up.
    render(mixer, 2.0);
    EXPECT_GT(mixer.limiterGain(), 0.9f);
}

TEST(Mixer, LiveVoiceSoundsAtItsPitchAndGlidesToANewOneWithoutAClick) {
    Mixer mixer;
    const VoiceId voice = mixer.startLive(LiveTimbre{}, tone(110.0f));
    ASSERT_NE(voice, 0);
    render(mixer, 0.2);  // glides in from silence
    const auto low = render(mixer, 0.25);
    EXPECT_NEAR(pitchOf(low), 110.0, 4.0);

    mixer.setLive(voice, tone(220.0f));
    const auto change = render(mixer, 0.2);
    const auto high = render(mixer, 0.25);
    EXPECT_NEAR(pitchOf(high), 220.0, 8.0);
    // The change of pitch makes no step bigger than the steady higher tone makes by itself.
    EXPECT_LE(largestStep(change, 0), largestStep(high, 0) * 11 / 10 + 50);

    // Stopping glides out and frees the voice.
    mixer.stopLive(voice);
    EXPECT_FALSE(mixer.isLive(voice));
    const auto tail = render(mixer, 0.3);
    EXPECT_LE(largestStep(tail, 0), largestStep(high, 0) * 11 / 10 + 50);
    EXPECT_EQ(peak(render(mixer, 0.05)), 0);
}

TEST(Mixer, PauseFadesEverythingOutHoldsItStillAndFadesBackIn) {
    Mixer mixer;
    const VoiceId loop = mixer.play(ClipBank::instance().find("Sounds/siren"), 1.0f, true);
    const VoiceId live = mixer.startLive(LiveTimbre{}, tone(150.0f));
    ASSERT_NE(loop, 0);
    ASSERT_NE(live, 0);
    const auto playing = render(mixer, 0.3);
    const int steady = std::max(largestStep(playing, 0), largestStep(playing, 1));

    mixer.setPaused(true);
    const auto fading = render(mixer, 0.05);
    EXPECT_LE(largestStep(fading, 0), steady + 50);
    EXPECT_EQ(peak(render(mixer, 0.5)), 0);
    EXPECT_TRUE(mixer.isPlaying(loop));  // paused, not over
    EXPECT_TRUE(mixer.isLive(live));

    mixer.setPaused(false);
    const auto back = render(mixer, 0.05);
    EXPECT_LE(largestStep(back, 0), steady + 50);
    EXPECT_GT(peak(render(mixer, 0.2)), peak(playing) / 2);
}

TEST(Mixer, StoppedClipFadesAndPanPutsAMonoClipOnOneSide) {
    Mixer mixer;
    const SynthClip* horn = ClipBank::instance().find("Sounds/horn");
    VoiceId voice = mixer.play(horn, 1.0f, true);
    const auto steady = render(mixer, 0.2);
    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
    const auto tail = render(mixer, 0.05);
    EXPECT_LE(largestStep(tail, 0), largestStep(steady, 0) + 50);
    EXPECT_EQ(peak(render(mixer, 0.05)), 0);

    voice = mixer.play(horn, 1.0f, true);
    mixer.setPan(voice, -1.0f);
    render(mixer, 0.05);  // the gains glide to the new side
    const auto left = render(mixer, 0.2);
    int l = 0, r = 0;
    for (size_t i = 0; i < left.size(); i += 2) {
        l = std::max(l, std::abs(int(left[i])));
        r = std::max(r, std::abs(int(left[i + 1])));
    }
    EXPECT_GT(l, 5000);
    EXPECT_LT(r, 50);
}

TEST(Mixer, MixingDeviceRendersExactlyTheTimeItIsGiven) {
    size_t frames = 0;
    int loudest = 0;
    auto device = makeMixingAudioDevice([&](const int16_t* s, int n) {
        frames += size_t(n);
        for (int i = 0; i < n * 2; ++i) loudest = std::max(loudest, std::abs(int(s[i])));
    });
    ASSERT_NE(device->play("Sounds/music", 1.0f, true), 0);
    for (int i = 0; i < 600; ++i) device->advance(1.0f / 60.0f);
    EXPECT_NEAR(double(frames), 10.0 * kRate, 1.0);
    EXPECT_GT(loudest, 1000);
    EXPECT_EQ(device->play("Sounds/none", 1.0f, false), 0);
}

} // namespace
} // namespace engine
