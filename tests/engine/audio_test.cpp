/*
 * Tests the synthesised clips first, then the devices that play them. The clip tests read the
 * samples from the shared ClipBank and check length, loudness, quiet ends, loop seams and gaps.
 * The silent device tests move time by hand with advance(), so they check when voices end without
 * waiting. The last test runs on both the silent and the SDL device and never calls advance(), so
 * it uses a looping clip and checks only what holds without a controlled clock.
 */
#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace engine {
namespace {

// --- Synthesised clips ---------------------------------------------------------------------

struct ClipCase {
    const char* name;
    int channels;
    float minSeconds, maxSeconds;
};

// Lengths are ranges, so a clip can be retuned a little without touching the table; the exact
// length is compared with ClipBank::seconds() in the test.
const ClipCase kClips[] = {
    {"Sounds/engine", 1, 0.8f, 1.2f},    {"Sounds/brake", 1, 0.6f, 1.0f},  {"Sounds/crash", 1, 1.2f, 2.0f},
    {"Sounds/click", 1, 0.01f, 0.1f},    {"Sounds/explosion", 1, 1.2f, 1.8f}, {"Sounds/pickup", 1, 0.2f, 1.0f},
    {"Sounds/horn", 1, 0.3f, 1.0f},      {"Sounds/siren", 1, 0.9f, 1.1f},  {"Sounds/fire", 1, 0.4f, 1.2f},
    {"Sounds/glass", 1, 0.5f, 1.2f},     {"Sounds/whoosh", 1, 0.3f, 0.8f},  {"Sounds/music", 2, 30.0f, 60.0f},
};

// Works in int because -32768 has a magnitude of 32768, which int16_t cannot hold. An empty clip
// gives 0.
int peakOf(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

TEST(SynthClips, EachClipIsAudibleUnclippedAndStartsAndEndsQuietly) {
    const ClipBank& bank = ClipBank::instance();
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const SynthClip* clip = bank.find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, 44100);
        // Samples are interleaved, so a remainder would mean a last frame with a channel missing.
        EXPECT_EQ(clip->samples.size() % static_cast<size_t>(clip->channels), 0u);
        EXPECT_GE(clip->seconds(), c.minSeconds);
        EXPECT_LE(clip->seconds(), c.maxSeconds);
        // Compares addresses: both lookups must lead to the same stored samples, not to an equal
        // copy.
        EXPECT_EQ(&synth::samples(c.name), &clip->samples);
        // The silent device keeps time by the listed length, without synthesising.
        EXPECT_TRUE(ClipBank::known(c.name));
        // Exact equality is meant: a listed length that is slightly off would make voices on the
        // silent device end at another time than the clip itself.
        EXPECT_EQ(ClipBank::seconds(c.name), clip->seconds());

        // Loud enough to hear, and never pinned at full scale (that would be clipping).
        const int peak = peakOf(clip->samples);
        // The peak must lie between 8192 and 32766; a sample of -32768 fails the upper check too,
        // as its magnitude is 32768.
        EXPECT_GT(peak, 32767 / 4);
        EXPECT_LT(peak, 32767);

        if (!clip->loopable) {
            // A one-shot that starts or stops away from zero clicks.
            EXPECT_LT(std::abs(clip->samples.front()), 300);
            EXPECT_LT(std::abs(clip->samples.back()), 300);
        }
    }
    EXPECT_TRUE(synth::samples("Sounds/none").empty());
    EXPECT_EQ(bank.find("Sounds/none"), nullptr);
    EXPECT_FALSE(ClipBank::known("Sounds/none"));
    EXPECT_EQ(ClipBank::seconds("Sounds/none"), 0.0f);
}

// The jump from the last frame back to the first is no bigger than the jumps the clip makes
// inside itself (its 99th percentile), for each channel.
TEST(SynthClips, LoopingClipsJoinEndToStartWithoutAJump) {
    for (const char* name : {"Sounds/music", "Sounds/siren"}) {
        SCOPED_TRACE(name);
        const SynthClip* clip = ClipBank::instance().find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->loopable);
        const size_t frames = clip->frames(), ch = static_cast<size_t>(clip->channels);
        // Also guards the arithmetic below: with no frames, frames - 1 would wrap round and the
        // percentile would index an empty list.
        ASSERT_GT(frames, 1000u);
        for (size_t c = 0; c < ch; ++c) {
            std::vector<int> jumps;
            jumps.reserve(frames);
            for (size_t i = 0; i + 1 < frames; ++i)
                jumps.push_back(std::abs(clip->samples[(i + 1) * ch + c] - clip->samples[i * ch + c]));
            // Only the value at this rank is needed, so a full sort is spared. With 44101 frames
            // there are 44100 jumps, and index 43659 holds the 99th percentile.
            std::nth_element(jumps.begin(), jumps.begin() + jumps.size() * 99 / 100, jumps.end());
            const int p99 = jumps[jumps.size() * 99 / 100];
            // The first frame's sample for channel c is at index c, the last frame's at (frames -
            // 1) * ch + c; in stereo, plain front and back would compare left with right.
            const int seam = std::abs(clip->samples[c] - clip->samples[(frames - 1) * ch + c]);
            EXPECT_LE(seam, p99) << "channel " << c;
        }
    }
}

// Every bar of the music carries sound: no part of the loop drops out.
TEST(SynthClips, MusicHasNoSilentStretch) {
    const SynthClip* music = ClipBank::instance().find("Sounds/music");
    ASSERT_NE(music, nullptr);
    // Counted in frames: 88200 of them are 176400 interleaved samples, hence window * 2 wherever
    // samples are indexed.
    const size_t window = 44100 * 2;  // two seconds of stereo frames
    // Summed in double because a 32-bit int would overflow at the third full-scale sample.
    double total = 0.0;
    for (int16_t v : music->samples) total += static_cast<double>(v) * v;
    const double rms = std::sqrt(total / music->samples.size());
    for (size_t start = 0; start + window * 2 <= music->samples.size(); start += window * 2) {
        double sum = 0.0;
        for (size_t i = start; i < start + window * 2; ++i) sum += static_cast<double>(music->samples[i]) * music->samples[i];
        // A quarter of the overall level is about 12 dB down, which leaves room for quiet passages
        // but not for a dropout. start / 2 turns samples into frames for the message.
        EXPECT_GT(std::sqrt(sum / (window * 2)), rms / 4) << "at " << start / 2 / 44100.0 << " s";
    }
}

// --- The silent device ---------------------------------------------------------------------

class SilentAudio : public ::testing::Test {
protected:
    std::unique_ptr<AudioDevice> audio = makeSilentAudioDevice();
};

TEST_F(SilentAudio, OneShotPlaysForItsClipLength) {
    const float length = audio->clipLength("Sounds/crash");
    ASSERT_GT(length, 0.5f);
    const VoiceId voice = audio->play("Sounds/crash", 1.0f, false);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    // Stops 0.05 s short of the end; the next step lands 0.05 s beyond it, so the end is pinned
    // from both sides.
    audio->advance(length - 0.05f);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->advance(0.1f);
    EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(SilentAudio, LoopPlaysUntilStopped) {
    const VoiceId voice = audio->play("Sounds/siren", 0.5f, true);
    ASSERT_NE(voice, 0);
    // 50 seconds in all, against a siren of about one second, so the voice has to wrap many times.
    for (int i = 0; i < 100; ++i) audio->advance(0.5f);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->stop(voice);
    EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(SilentAudio, PausedDeviceKeepsVoicesWhereTheyAre) {
    const float length = audio->clipLength("Sounds/engine");
    const VoiceId before = audio->play("Sounds/engine", 1.0f, false);
    audio->setPaused(true);
    EXPECT_TRUE(audio->paused());
    // A voice begun during the pause is accepted and gets an id, but its time must not start
    // either.
    const VoiceId during = audio->play("Sounds/engine", 1.0f, false);
    audio->advance(length * 3);
    EXPECT_TRUE(audio->isPlaying(before));
    EXPECT_TRUE(audio->isPlaying(during));
    audio->setPaused(false);
    // One clip length finishes both voices, which shows that neither had lost its place nor been
    // restarted by the pause.
    audio->advance(length + 0.01f);
    EXPECT_FALSE(audio->isPlaying(before));
    EXPECT_FALSE(audio->isPlaying(during));
}

TEST_F(SilentAudio, UnknownClipsBadIdsAndBadTimeStepsAreHarmless) {
    EXPECT_EQ(audio->play("Sounds/nothing", 1.0f, false), 0);
    EXPECT_FALSE(audio->hasClip("Sounds/nothing"));
    EXPECT_EQ(audio->clipLength("Sounds/nothing"), 0.0f);
    EXPECT_TRUE(audio->hasClip("Sounds/music"));

    const VoiceId voice = audio->play("Sounds/click", 1.0f, false);
    // The click lasts at most 0.1 s, so an infinite step taken as real time would end it; a NaN
    // added to its clock would spoil every later comparison.
    for (float dt : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        audio->advance(dt);
    EXPECT_TRUE(audio->isPlaying(voice));

    // Covers 0, which play() returns for a refusal, along with negative ids and both ends of the
    // int range, where careless index arithmetic would leave the channel table.
    for (VoiceId bad : {0, -1, -100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_FALSE(audio->isPlaying(bad));
        audio->stop(bad);
        audio->setVolume(bad, 0.5f);
    }
    EXPECT_TRUE(audio->isPlaying(voice));
}

TEST_F(SilentAudio, AllChannelsBusyRefusesUntilOneIsFree) {
    std::vector<VoiceId> voices;
    // Loops hold their channels, so play() goes on until it returns 0, its sign that no channel is
    // free.
    for (VoiceId v = audio->play("Sounds/horn", 1.0f, true); v != 0; v = audio->play("Sounds/horn", 1.0f, true))
        voices.push_back(v);
    EXPECT_EQ(voices.size(), 32u);
    audio->stop(voices[7]);
    const VoiceId again = audio->play("Sounds/horn", 1.0f, true);
    EXPECT_NE(again, 0);
    // The freed channel is used again under a new id, so the old id stays dead while the other 31
    // voices play on.
    EXPECT_NE(again, voices[7]);
    for (size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(audio->isPlaying(voices[i]), i != 7) << i;
}

// --- Both devices: a stale voice never reaches the voice that reused its channel ------------

struct DeviceCase {
    const char* name;
    // A factory rather than a device, so that the device is made inside the test, once log capture
    // is already running.
    std::function<std::unique_ptr<AudioDevice>()> make;
};

class AnyAudio : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(AnyAudio, StaleVoiceDoesNotControlTheChannelsNextVoice) {
    // Declared before the device and so destroyed after it, which keeps messages from the device's
    // shutdown captured as well.
    log::Capture quiet;  // the SDL device may log that it fell back to silence
    std::unique_ptr<AudioDevice> audio = GetParam().make();
    // Loops, so that no voice ends by itself while the test runs against a real mixer.
    const VoiceId first = audio->play("Sounds/siren", 1.0f, true);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(audio->isPlaying(first));
    audio->stop(first);
    EXPECT_FALSE(audio->isPlaying(first));

    const VoiceId second = audio->play("Sounds/siren", 1.0f, true);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    // If an id were just a channel number, these two calls would stop or mute the second voice.
    audio->stop(first);
    audio->setVolume(first, 0.0f);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));

    audio->setPaused(true);
    EXPECT_TRUE(audio->paused());
    EXPECT_TRUE(audio->isPlaying(second));  // paused, not over
    audio->setPaused(false);
    EXPECT_FALSE(audio->paused());
    audio->stop(second);
    EXPECT_FALSE(audio->isPlaying(second));
    EXPECT_EQ(audio->clipLength("Sounds/siren"), ClipBank::seconds("Sounds/siren"));
}

// The last argument names the runs Silent and Sdl instead of 0 and 1, so a failure shows which
// device it came from.
INSTANTIATE_TEST_SUITE_P(Devices, AnyAudio,
                         ::testing::Values(DeviceCase{"Silent", makeSilentAudioDevice}, DeviceCase{"Sdl", makeSdlAudioDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
