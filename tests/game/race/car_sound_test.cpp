// The race's sound, heard through the game's own mixer: the engine's pitch follows the speed
// through the gearbox (and falls back at each shift), the engine goes quiet whenever the game
// stands still or the car is wrecked and comes back after, and a seeded minute of racing at
// full volume never reaches full scale.
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/car_sound.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "tests/game/race/race_scene_fixture.h"
#include "tests/support/audio_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace game {
namespace {

using test_support::peakOf;
using test_support::pitchOf;
using test_support::rmsOf;

constexpr float kFrame = 1.0f / 60.0f;

// Collects what the mixing device renders; `take()` hands over what came since the last call.
struct Recorder {
    std::vector<int16_t> samples;
    engine::MixSink sink() {
        return [this](const int16_t* s, int frames) { samples.insert(samples.end(), s, s + frames * 2); };
    }
    std::vector<int16_t> take() { return std::exchange(samples, {}); }
};

TEST(CarSoundEngine, PitchRisesWithSpeedAndFallsBackAtEachShift) {
    engine::log::Capture quiet;  // a bare car has no camera points, and says so
    Recorder rec;
    engine::World world;
    world.setAudio(engine::makeMixingAudioDevice(rec.sink()));
    engine::GameObject* object = world.createGameObject("Car");
    // Without a "MAIN" object the car stays where the test puts it.
    auto* car = object->addComponent<PlayerCar>();
    object->addComponent<engine::AudioSource>()->volume = 1.0f;
    auto* sound = object->addComponent<CarSound>();
    sound->idleHz = 60;
    sound->topHz = 240;
    sound->gears = 4;
    sound->pulse = 0;  // a plain tone, so the measured pitch is the engine's own
    sound->intakeNoise = sound->roadVolume = sound->windVolume = sound->passVolume = 0;
    car->maxSpeed = 40;
    car->inputVer = 1;

    std::vector<double> pitch;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        car->carSpeed = car->maxSpeed * float(i) / steps;
        for (int f = 0; f < 10; ++f) world.frame(kFrame);
        rec.take();  // the glide to the new pitch
        for (int f = 0; f < 6; ++f) world.frame(kFrame);
        pitch.push_back(pitchOf(rec.take()));
    }
    ASSERT_EQ(sound->gear(), 3);
    EXPECT_NEAR(pitch.front(), 60.0, 3.0);
    EXPECT_NEAR(pitch.back(), 240.0, 12.0);
    int shifts = 0;
    for (size_t i = 1; i < pitch.size(); ++i) {
        SCOPED_TRACE(i);
        if (pitch[i] < pitch[i - 1] * 0.85) ++shifts;  // a shift: the revs fall back
        else EXPECT_GE(pitch[i], pitch[i - 1] * 0.98);  // otherwise they only climb
    }
    EXPECT_EQ(shifts, 3) << "one fall at each of the three upshifts";
}

// The race scene of the race tests, with a car that carries the sound bed, heard through the
// mixer: music off, sound at full volume, so what is heard is the car.
class CarSoundRace : public testing::RaceSceneTest {
protected:
    void SetUp() override {
        RaceSceneTest::SetUp();
        if (HasFatalFailure()) return;
        put("Cars/TestCar.json", R"({"name":"TestCar","tag":"Player","components":[
            {"type":"PlayerCar","cam2Distance":7,"cam2Height":3},
            {"type":"AudioSource","clip":"Sounds/crash","volume":0.9,"playOnAwake":false},
            {"type":"CarSound"}],
            "children":[{"name":"DriverPos","tag":"DriverPos","position":[0,1.1,0.2]}]})");
        engine::loader::clearTemplateCache();
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        engine::Prefs::setFloat(prefkeys::SoundVolume, 1.0f);
        engine::Prefs::setFloat(prefkeys::MusicVolume, 0.0f);
        world_ = std::make_unique<engine::World>();
        world_->setAudio(engine::makeMixingAudioDevice(rec_.sink()));
        ASSERT_TRUE(world_->loadSceneNow("race"));
        frames(30);
        rec_.take();
    }
    // The loudness of the next `seconds`, after a settling stretch that is not measured.
    double loudness(double seconds = 0.25) {
        frames(12);
        rec_.take();
        frames(int(seconds * 60));
        return rmsOf(rec_.take());
    }
    GameController2& game() { return *object("MAIN").getComponent<GameController2>(); }
    PlayerCar& car() { return *world_->findWithTag("Player")->getComponent<PlayerCar>(); }

    Recorder rec_;
};

TEST_F(CarSoundRace, EngineIsSilentWhileTheGameStandsStillOrTheCarIsWreckedAndComesBackAfter) {
    const double running = loudness();
    ASSERT_GT(running, 300.0) << "the engine idles audibly";

    struct Case {
        const char* what;
        std::function<void()> stop, resume;
    };
    const Case cases[] = {
        {"pause", [&] { game().SetPause(); }, [&] { game().SetPause(); }},
        {"time standing still (the tutorial's freezes)", [&] { world_->setTimeScale(0); },
         [&] { world_->setTimeScale(1); }},
        {"crashed", [&] { car().crashed = true; }, [&] { car().crashed = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stop();
        EXPECT_LT(loudness(), running * 0.01);
        c.resume();
        EXPECT_NEAR(loudness(), running, running * 0.25);
    }
    // The pause itself is silence to the last sample.
    game().SetPause();
    frames(10);
    rec_.take();
    frames(20);
    EXPECT_EQ(peakOf(rec_.take()), 0);
    game().SetPause();
}

class CarSoundMix : public test_support::SandboxTest {
protected:
    CarSoundMix() : SandboxTest("mix") {}
};

TEST_F(CarSoundMix, ASeededMinuteAtFullVolumeNeverReachesFullScale) {
    engine::Random::seed(7);
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    engine::Prefs::setInt(prefkeys::GameDirection, 2);  // oncoming on both halves: the most passes
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, 6);  // the super: the highest, brightest engine
    engine::Prefs::setFloat(prefkeys::SoundVolume, 1.0f);
    engine::Prefs::setFloat(prefkeys::MusicVolume, 1.0f);
    size_t samples = 0, atFullScale = 0, atCeiling = 0, silent = 0;
    int restarts = 0;
    int loudest = 0;
    {
        engine::World world;
        world.setAudio(engine::makeMixingAudioDevice([&](const int16_t* s, int frames) {
            for (int i = 0; i < frames * 2; ++i) {
                const int v = std::abs(int(s[i]));
                loudest = std::max(loudest, v);
                atFullScale += v >= 32767;
                atCeiling += v >= 29000;
                silent += v == 0;
            }
            samples += size_t(frames) * 2;
        }));
        ASSERT_TRUE(world.loadSceneNow("universal4"));
        Autopilot pilot;
        int overFor = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            pilot.drive(world);
            world.frame(kFrame);
            // A run that ends in a crash is restarted after a second of its run-over panel, as
            // a player would: the minute is a minute of racing, crashes included.
            auto* main = world.findWithTag("MAIN");
            auto* game = main ? main->getComponent<GameController2>() : nullptr;
            overFor = game && game->isGameOver ? overFor + 1 : 0;
            if (overFor == 60) {
                game->OnBtnRestart();
                ++restarts;
            }
        }
        world.loadSceneNow("fixture");
    }
    EXPECT_NEAR(double(samples), 60.0 * 44100 * 2, 2 * 44100.0 / 60);
    EXPECT_EQ(atFullScale, 0u);
    EXPECT_GT(loudest, 32767 / 3) << "music and effects at full volume are loud";
    EXPECT_LT(double(silent), double(samples) * 0.2) << "racing, not standing paused, for most of the minute";
    RecordProperty("restarts", restarts);
    // A limiter only touches the peaks; a hard clip would sit at the ceiling for long runs.
    EXPECT_LT(double(atCeiling), double(samples) * 1e-4);
}

} // namespace
} // namespace game
