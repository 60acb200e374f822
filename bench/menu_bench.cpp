// The front door: loading the logo, the menu-and-garage and the selection scenes (each with its
// first frame, where the menus set themselves up), and the time from the start of the game to
// the menu's first frame, in game time (the logo's own delay) and in wall time.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "bench/bench_store.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void BM_MenuSceneLoad(benchmark::State& state, const char* scene) {
    engine::log::setQuiet(true);
    bench_support::BenchStore store("menubench");
    auto platform = engine::makeHeadlessPlatform();
    engine::World world;
    world.setPlatform(platform.get());
    world.loadSceneNow(scene);   // the files are read once; the game loads them again warm
    world.frame(1.0f / 60);
    for (auto _ : state) {
        world.loadSceneNow(scene);
        world.frame(1.0f / 60);
    }
    state.SetLabel(std::string(scene) + " load + first frame");
}
BENCHMARK_CAPTURE(BM_MenuSceneLoad, logo, "logo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneLoad, garage2, "garage2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuSceneLoad, select, "select")->Unit(benchmark::kMillisecond);

// From nothing to the menu's first frame: the logo scene, its fade and stay (game time, at
// 60 frames a second), then the menu scene. The wall time less the logo's own delay is the
// cost the player waits for beyond it.
void BM_StartToMenu(benchmark::State& state) {
    engine::log::setQuiet(true);
    bench_support::BenchStore store("menubench");
    auto platform = engine::makeHeadlessPlatform();
    double gameSeconds = 0, overWall = 0;
    for (auto _ : state) {
        engine::loader::clearTemplateCache();
        const auto t0 = std::chrono::steady_clock::now();
        engine::World world;
        world.setPlatform(platform.get());
        world.loadSceneNow("logo");
        int frames = 0;
        while (world.activeSceneName() != "garage2" && frames < 6000) {
            world.frame(1.0f / 60);
            ++frames;
        }
        world.frame(1.0f / 60);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds = world.time().time;
        overWall = wall;   // headless frames do not wait for real time
    }
    state.counters["logo_game_s"] = gameSeconds;
    state.counters["wall_ms"] = overWall * 1000;
    state.SetLabel("logo's own delay in game time; wall time of the frames and loads");
}
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
