// The garage: loading the menu-and-garage scene (with its first frame, which shows the selected
// car and builds both neighbours) with the files read afresh, and paging to a car that has not
// been shown yet (the next one was built in advance; paging builds the one after it, stores
// what changed of the previous car's state, and loads the new car's records, storing its
// starting values when it has none yet: three record-file writes that wait for the disk).
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/garage/garage_controller2.h"

#include "bench/bench_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_GarageSceneLoadCold(benchmark::State& state) {
    engine::log::setQuiet(true);
    bench_support::BenchStore store("garagebench");
    auto platform = engine::makeHeadlessPlatform();
    engine::World world;
    world.setPlatform(platform.get());
    for (auto _ : state) {
        engine::loader::clearTemplateCache();
        world.loadSceneNow("garage2");
        world.frame(1.0f / 60);
    }
    state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(BM_GarageSceneLoadCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// `cold`: the car templates are read from their files, as on the first visit of a session.
void BM_GaragePageToNewCar(benchmark::State& state) {
    engine::log::setQuiet(true);
    bench_support::BenchStore store("garagebench");
    auto platform = engine::makeHeadlessPlatform();
    engine::World world;
    world.setPlatform(platform.get());
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) engine::loader::clearTemplateCache();
        // Fresh records: the new car's values are not stored yet, so it stores its starting ones.
        std::filesystem::remove(store.dir + "/data/Upgrades.xml");
        world.loadSceneNow("garage2");
        world.frame(1.0f / 60);
        auto* garage = world.find("MAIN2")->getComponent<game::GarageController2>();
        state.ResumeTiming();
        garage->OnBtnNext();
        world.frame(1.0f / 60);
    }
}
BENCHMARK(BM_GaragePageToNewCar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
