// Audio sources over the silent device, which keeps time like the real one.
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct AudioSourceTest : ::testing::Test {
    World world;
    AudioSource* source = nullptr;
    void SetUp() override {
        GameObject* go = world.createGameObject("SoundPlayer");
        source = go->addComponent<AudioSource>();   // no clip yet: playOnAwake has nothing to play
    }
    // Rounds to the nearest whole frame, so 0.1 s is 6 frames; without the added half, a quotient
    // just under 6 would be cut to 5.
    void run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) world.frame(kDt);
    }
};

TEST_F(AudioSourceTest, OneShotPlaysForItsClipsLength) {
    const float length = world.audio().clipLength("Sounds/click");
    ASSERT_GT(length, 0);
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot("Sounds/click", 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The extra 0.1 s carries the clock past the clip's end whatever the rounding to frames.
    run(length + 0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot("Sounds/nothing");
    EXPECT_FALSE(source->isPlaying()) << "an unknown clip plays nothing";
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedOrDisabled) {
    source->clip = "Sounds/engine";
    source->loop = true;
    source->play();
    // More than two clip lengths, so a source that ignored loop would be silent by now.
    run(world.audio().clipLength("Sounds/engine") * 2 + 0.1f);
    EXPECT_TRUE(source->isPlaying());
    // Adds a second sound beside the loop: isPlaying() also counts one-shots, so the check below
    // needs both to have stopped.
    source->playOneShot("Sounds/crash");
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops the clip and its one-shots";

    // Enabled again with playOnAwake, it starts over.
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, GlobalPauseHoldsTheClock) {
    const float length = world.audio().clipLength("Sounds/click");
    source->playOneShot("Sounds/click");
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // Longer than the whole clip: the voice would be over if paused time counted.
    run(length + 0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a paused voice does not run out";
    // The pause belongs to the listener, not to this source; left on, the next run would never
    // finish the clip.
    AudioListener::setPause(false);
    run(length + 0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceData, PlayOnAwakeFollowsTheObjectsActivity) {
    World world;
    GameObject* go = world.createGameObject("Music");
    // Inactive before the source is added, so clip and loop can be set before playOnAwake takes
    // effect.
    go->setActive(false);
    auto* s = go->addComponent<AudioSource>();
    s->clip = "Sounds/music";
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    go->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->setActive(false);
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
