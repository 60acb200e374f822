// A fully tuned car in the race: applying its stored configuration (parts, rims from the wheel
// store, ride height, paint, performance values) as the race controller does before the first
// frame, and the headless race frame with that car on the road (compare BM_RaceFrameHeadless/0).
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/garage/tuning_controller.h"
#include "game/progress/pref_keys.h"
#include "game/progress/upgrades_xml.h"
#include "game/race/autopilot.h"
#include "game/race/player_car.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The city by day in free ride with the first car, every part category on its last choice, the
// lowest height and the last colour.
struct TunedRace {
    fs::path dir = fs::temp_directory_path() / ("oncoming_tuning_bench_" + std::to_string(::getpid()));
    engine::World world;
    engine::GameObject* car = nullptr;

    bool load() {
        engine::log::setQuiet(true);
        fs::create_directories(dir);
        engine::files::setDataDir(dir.string());
        engine::Prefs::open((dir / "prefs.db").string());
        engine::Prefs::setInt(game::prefkeys::GameMode, 1);
        engine::Prefs::setInt(game::prefkeys::SelectedCarIndex, 0);
        engine::Prefs::setInt(game::prefkeys::SelectedRealCarIndex, 0);
        game::UpgradesXml records;
        records.LoadOrCreate();
        records.SaveTuning(0, "22220003");
        records.SaveColor(0, 7);
        engine::Random::seed(1);
        if (!world.loadSceneNow("universal4")) return false;
        car = world.findWithTag("Player");
        return car && game::TuningController::Instance;
    }
    ~TunedRace() {
        engine::Prefs::close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_TuningApplyInRace(benchmark::State& state) {
    TunedRace race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    game::TuningController& tuning = *game::TuningController::Instance;
    for (auto _ : state) tuning.SetCurrentCarGame(race.car->transform());
}
BENCHMARK(BM_TuningApplyInRace)->Unit(benchmark::kMicrosecond);

void BM_TuningRaceFrameHeadless(benchmark::State& state) {
    TunedRace race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    game::Autopilot pilot;
    auto* player = race.car->getComponent<game::PlayerCar>();
    auto step = [&] {
        player->lifeCount = 1000;
        pilot.drive(race.world);
    };
    for (int i = 0; i < 60 * 60; ++i) {  // a minute of driving fills the road
        step();
        race.world.frame(1.0f / 60);
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        step();
        const auto t0 = Clock::now();
        race.world.frame(1.0f / 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_TuningRaceFrameHeadless)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
