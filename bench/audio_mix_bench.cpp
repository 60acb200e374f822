// The audio thread's cost: one callback of 1024 frames at 44.1 kHz (23.2 ms of sound) mixed by
// our mixer. In a race (the autopilot driving the city with the music, the engine, road, wind,
// the doppler voices and the clips the run plays) and with every channel busy (the worst case).
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/game_controller2.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kCallbackFrames = 1024;

void BM_AudioCallbackRace(benchmark::State& state) {
    char pattern[] = "/tmp/oncoming-audio-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    engine::log::setQuiet(true);
    engine::files::setDataDir(dir + "/data");
    engine::Prefs::open(dir + "/prefs.db");
    engine::Prefs::setInt(game::prefkeys::GameMode, 1);
    engine::Prefs::setInt(game::prefkeys::GameDirection, 2);
    engine::Prefs::setFloat(game::prefkeys::SoundVolume, 1.0f);
    engine::Prefs::setFloat(game::prefkeys::MusicVolume, 1.0f);
    engine::Random::seed(3);
    {
        engine::World world;
        auto owned = std::make_unique<engine::MixerDevice>();
        engine::MixerDevice* mixer = owned.get();
        world.setAudio(std::move(owned));
        world.loadSceneNow("universal4");
        game::Autopilot pilot;
        std::vector<int16_t> buffer(kCallbackFrames * 2);
        // Runs that end are restarted a second after their run-over panel, so the timing is of
        // racing and not of a paused mixer.
        int overFor = 0;
        auto step = [&] {
            pilot.drive(world);
            world.frame(1.0f / 60);
            auto* main = world.findWithTag("MAIN");
            auto* game = main ? main->getComponent<game::GameController2>() : nullptr;
            overFor = game && game->isGameOver ? overFor + 1 : 0;
            if (overFor == 60) game->OnBtnRestart();
        };
        // Up to speed with traffic around before the timing starts.
        for (int f = 0; f < 600; ++f) {
            step();
            if (f % 2 == 0) mixer->render(buffer.data(), kCallbackFrames);
        }
        double owed = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            mixer->render(buffer.data(), kCallbackFrames);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(buffer.data());
            // The game moves on by the callback's length between callbacks, as it would.
            for (owed += double(kCallbackFrames) / engine::Mixer::kRate; owed >= 1.0 / 60; owed -= 1.0 / 60) step();
        }
        world.loadSceneNow("fixture");
    }
    engine::Prefs::close();
    engine::log::setQuiet(false);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AudioCallbackRace)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_AudioCallbackFull(benchmark::State& state) {
    engine::Mixer mixer;
    const engine::ClipBank& bank = engine::ClipBank::instance();
    mixer.play(bank.find("Sounds/music"), 1.0f, true);
    for (int i = 1; i < engine::Mixer::kClipChannels; ++i) mixer.play(bank.find("Sounds/siren"), 0.5f, true);
    for (int i = 0; i < engine::Mixer::kLiveChannels; ++i) {
        engine::LiveSound s;
        s.pitchHz = 60.0f + 20.0f * float(i);
        s.toneGain = s.noiseGain = 0.3f;
        mixer.startLive(engine::LiveTimbre{}, s);
    }
    std::vector<int16_t> buffer(kCallbackFrames * 2);
    for (auto _ : state) {
        mixer.render(buffer.data(), kCallbackFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_AudioCallbackFull)->Unit(benchmark::kMicrosecond);

} // namespace
