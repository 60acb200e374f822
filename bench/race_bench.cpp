// The real race scene ("universal4"): a headless frame with the traffic pool full, the scene
// load, and offscreen frames at 1280×720 in the city by day, at night and in retro. The player
// gets lives enough never to run over, and the autopilot drives as in the headless runner.
// The offscreen views need SDL_VIDEODRIVER=offscreen (set here unless already set).
#include "bench/floor/floor_scene.h"
#include "bench/offscreen.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/player_car.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A data folder and preference store of its own, with the race choices stored as the garage
// and the selection scene store them.
struct RaceData {
    fs::path dir = fs::temp_directory_path() / ("oncoming_race_bench_" + std::to_string(::getpid()));
    RaceData(int mode, int level, int direction, int car) {
        log::setQuiet(true);
        fs::create_directories(dir);
        files::setDataDir(dir.string());
        Prefs::open((dir / "prefs.db").string());
        Prefs::setInt(game::prefkeys::GameMode, mode);
        Prefs::setInt(game::prefkeys::GameLevel, level);
        Prefs::setInt(game::prefkeys::GameDirection, direction);
        Prefs::setInt(game::prefkeys::SelectedCarIndex, car);
    }
    ~RaceData() {
        Prefs::close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Drives on for ever: the autopilot steers, the player never runs out of lives.
struct Race {
    World world;
    game::Autopilot pilot;
    game::TrafficCars* pool = nullptr;
    Ref<game::PlayerCar> player;

    bool load(Platform* platform = nullptr) {
        Random::seed(1);
        world.setPlatform(platform);
        if (!world.loadSceneNow("universal4")) return false;
        pool = world.findObjectOfType<game::TrafficCars>();
        return pool != nullptr;
    }
    void drive() {
        if (!player)
            if (GameObject* p = world.findWithTag("Player")) player.reset(p->getComponent<game::PlayerCar>());
        if (player) player->lifeCount = 1000;
        pilot.drive(world);
    }
    void frame() {
        drive();
        world.frame(1.0f / 60);
    }
    int onRoad() const {
        int n = 0;
        for (auto& c : pool->trafficCars)
            if (c) n += c->getComponent<game::TrafficCar>()->enabled();
        return n;
    }
};

// The middle one of a run's samples (0 for none).
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Argument: level (0 city, 1 sport road). The time is the world's frame alone; the autopilot,
// a stand-in for the player's hands, runs between the timed frames.
void BM_RaceFrameHeadless(benchmark::State& state) {
    RaceData data(1, int(state.range(0)), 1, 0);
    Race race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    for (int i = 0; i < 60 * 60; ++i) race.frame();  // a minute of driving fills the road
    long long samples = 0, onRoad = 0, frames = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        race.drive();
        const auto t0 = Clock::now();
        race.world.frame(1.0f / 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (++frames % 60 == 0) { ++samples; onRoad += race.onRoad(); }
    }
    state.counters["pool"] = double(race.pool->trafficCars.size());
    state.counters["onRoad"] = samples ? double(onRoad) / double(samples) : 0;
    state.counters["objects"] = double(race.world.objectCount());
    state.SetLabel(state.range(0) ? "sport road" : "city");
}
BENCHMARK(BM_RaceFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The headless runner's pace: frames with the autopilot, as `--headless --autopilot` runs them.
// gameSecPerSec: seconds of play simulated per second of CPU.
void BM_RaceHeadlessRunner(benchmark::State& state) {
    RaceData data(1, 0, 1, 0);
    Race race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    for (int i = 0; i < 60 * 60; ++i) race.frame();
    for (auto _ : state) race.frame();
    state.counters["gameSecPerSec"] = benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceHeadlessRunner)->Unit(benchmark::kMicrosecond);

// Argument: traffic direction (0-3). The autopilot's own turn per frame, drive() alone, in the
// city with the Hatch, over the same minute of driving every run: the world's frames run
// between the timed calls. medianUs and slowestUs are the middle and the longest call.
void BM_AutopilotDrive(benchmark::State& state) {
    RaceData data(1, 0, int(state.range(0)), 0);
    Race race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    for (int i = 0; i < 60 * 60; ++i) race.frame();
    std::vector<double> times;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        race.drive();
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(t);
        times.push_back(t);
        race.world.frame(1.0f / 60);
    }
    state.counters["medianUs"] = median(times) * 1e6;
    state.counters["slowestUs"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()) * 1e6;
}
BENCHMARK(BM_AutopilotDrive)->DenseRange(0, 3)->Iterations(3600)->Unit(benchmark::kMicrosecond)->UseManualTime();

// From the request to the first frame that shows the race: the scene replaces the one loaded
// (as a restart does), and the first frame runs the starts that build the car, road and HUD.
void BM_RaceSceneLoad(benchmark::State& state) {
    RaceData data(1, 0, 1, 0);
    Race race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    race.frame();
    for (auto _ : state) {
        race.world.loadSceneNow("universal4");
        race.world.frame(1.0f / 60);
    }
    state.counters["objects"] = double(race.world.objectCount());
}
BENCHMARK(BM_RaceSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with nothing read yet: every template file (car, road blocks, traffic, modes) is
// read and parsed again, as at the first race after starting the game.
void BM_RaceSceneLoadCold(benchmark::State& state) {
    RaceData data(1, 0, 1, 0);
    Race race;
    if (!race.load()) { state.SkipWithError("the race scene did not load"); return; }
    race.frame();
    for (auto _ : state) {
        loader::clearTemplateCache();
        race.world.loadSceneNow("universal4");
        race.world.frame(1.0f / 60);
    }
}
BENCHMARK(BM_RaceSceneLoadCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// The benchmark's label for a mode argument.
const char* modeLabel(int64_t mode) {
    switch (mode) {
    case 1: return "city day";
    case 2: return "rain";
    case 3: return "night";
    case 5: return "tank";
    case 6: return "retro";
    default: return "";
    }
}

// One window for this file's benchmarks, made on first use.
Platform* offscreen() {
    static std::unique_ptr<Platform> p = bench::makeOffscreenPlatform();
    return p.get();
}

// Arguments: mode, car (list position). A whole frame: the world's turn and the drawing, to
// the end of the software rasteriser's work.
void BM_RaceFrameOffscreen(benchmark::State& state) {
    Platform* platform = offscreen();
    if (!platform) { state.SkipWithError("no offscreen OpenGL context"); return; }
    RaceData data(int(state.range(0)), 0, 1, int(state.range(1)));
    Race race;
    if (!race.load(platform)) { state.SkipWithError("the race scene did not load"); return; }
    for (int i = 0; i < 60 * 10; ++i) race.frame();  // traffic on the road, every mesh uploaded
    glFinish();
    for (auto _ : state) {
        race.frame();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["width"] = platform->width();
    state.counters["height"] = platform->height();
    // ONCOMING_BENCH_SHOT=prefix saves one picture of each view to look at.
    if (const char* shot = std::getenv("ONCOMING_BENCH_SHOT"))
        platform->saveScreenshot(std::string(shot) + "_mode" + std::to_string(state.range(0)) + ".png");
    state.SetLabel(modeLabel(state.range(0)));
}
BENCHMARK(BM_RaceFrameOffscreen)
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({6, 7})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Arguments: mode, car. The race frame against the floor (bench/floor): K lit cubes, K the
// race's own mesh draw calls of its last frame, in the same window. One race frame and one
// floor frame alternate, so both see the same load of a shared machine; the time is the race's.
// ratio = race fps / floor fps, from the medians of each. cpuRatio is the same from the CPU
// time of the whole process (the rasteriser's threads included) per frame: the work itself,
// which moves less than the wall clock when other builds share the machine.
void BM_RaceVsFloor(benchmark::State& state) {
    Platform* platform = offscreen();
    if (!platform) { state.SkipWithError("no offscreen OpenGL context"); return; }
    RaceData data(int(state.range(0)), 0, 1, int(state.range(1)));
    Race race;
    if (!race.load(platform)) { state.SkipWithError("the race scene did not load"); return; }
    for (int i = 0; i < 60 * 10; ++i) race.frame();
    glFinish();
    floor_bench::FloorScene floor;
    const int cubes = platform->lastRenderStats().meshDrawCalls;
    const bool gles = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES") == 0;
    if (!floor.init(cubes, gles)) { state.SkipWithError("the floor's shaders did not build"); return; }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    std::vector<double> raceTimes, floorTimes, raceCpu, floorCpu, raceMain, floorMain;
    using Clock = std::chrono::steady_clock;
    auto clockNow = [](clockid_t clock) {
        timespec ts{};
        clock_gettime(clock, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    };
    auto cpuNow = [&] { return clockNow(CLOCK_PROCESS_CPUTIME_ID); };
    auto mainNow = [&] { return clockNow(CLOCK_THREAD_CPUTIME_ID); };
    for (auto _ : state) {
        // The autopilot stands in for the player's hands: it steers between the timed frames.
        race.drive();
        auto t0 = Clock::now();
        double c0 = cpuNow(), m0 = mainNow();
        race.world.frame(1.0f / 60);
        glFinish();
        const double r = std::chrono::duration<double>(Clock::now() - t0).count();
        raceCpu.push_back(cpuNow() - c0);
        raceMain.push_back(mainNow() - m0);
        t0 = Clock::now();
        c0 = cpuNow();
        m0 = mainNow();
        floor.frame(platform->width(), platform->height());
        SDL_GL_SwapWindow(window);
        glFinish();
        floorTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        floorCpu.push_back(cpuNow() - c0);
        floorMain.push_back(mainNow() - m0);
        raceTimes.push_back(r);
        state.SetIterationTime(r);
    }
    const double raceFps = 1.0 / std::max(median(raceTimes), 1e-9), floorFps = 1.0 / std::max(median(floorTimes), 1e-9);
    state.counters["raceFps"] = raceFps;
    state.counters["floorFps"] = floorFps;
    state.counters["ratio"] = raceFps / floorFps;
    state.counters["raceCpuMs"] = median(raceCpu) * 1000;
    state.counters["floorCpuMs"] = median(floorCpu) * 1000;
    state.counters["cpuRatio"] = median(floorCpu) / std::max(median(raceCpu), 1e-9);
    // The drawing thread's own share (the game's turn, building and handing over the frame,
    // the driver's vertex work and binning), which the rasteriser's threads wait behind.
    state.counters["raceMainMs"] = median(raceMain) * 1000;
    state.counters["floorMainMs"] = median(floorMain) * 1000;
    state.counters["cubes"] = cubes;
    // What the race's draw calls carry: mesh instances, and of them the pieces of long shapes.
    state.counters["instances"] = platform->lastRenderStats().instances;
    state.counters["pieces"] = platform->lastRenderStats().meshPieces;
    state.SetLabel(modeLabel(state.range(0)));
}
// The modes whose pictures differ in cost, each with a car it is played with: day, rain, night,
// the tank, retro.
void EveryDrawnMode(benchmark::internal::Benchmark* b) {
    b->Args({1, 0})->Args({2, 0})->Args({3, 0})->Args({5, 10})->Args({6, 7});
}
BENCHMARK(BM_RaceVsFloor)
    ->Apply(EveryDrawnMode)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// Arguments: mode, car. The race drawn through the desktop's GL 3.3 core and a phone's ES 3.0
// context, one window each: the same race's frames go to the two in turn, so both draw the
// same road and traffic under the same load of a shared machine. The time is the ES frame's;
// esRatio = ES fps / core fps, from the medians of each (1 = as fast).
void BM_RaceCoreVsEs(benchmark::State& state) {
    Platform* core = offscreen();
    static std::unique_ptr<Platform> es = bench::makeOffscreenPlatform(true);
    if (!core || !es) { state.SkipWithError("no offscreen OpenGL 3.3 core and ES 3.0 contexts"); return; }
    RaceData data(int(state.range(0)), 0, 1, int(state.range(1)));
    Race race;
    if (!race.load(core)) { state.SkipWithError("the race scene did not load"); return; }
    using Clock = std::chrono::steady_clock;
    auto timedFrame = [&](Platform* p) {
        race.world.setPlatform(p);
        const auto t0 = Clock::now();
        race.frame();
        glFinish();   // on the context just drawn with
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (int i = 0; i < 60 * 10; ++i) timedFrame(i % 2 ? es.get() : core);  // every mesh on both
    std::vector<double> coreTimes, esTimes;
    for (auto _ : state) {
        coreTimes.push_back(timedFrame(core));
        esTimes.push_back(timedFrame(es.get()));
        state.SetIterationTime(esTimes.back());
    }
    race.world.setPlatform(nullptr);
    const double coreFps = 1.0 / std::max(median(coreTimes), 1e-9), esFps = 1.0 / std::max(median(esTimes), 1e-9);
    state.counters["coreFps"] = coreFps;
    state.counters["esFps"] = esFps;
    state.counters["esRatio"] = esFps / coreFps;
    state.SetLabel(modeLabel(state.range(0)));
}
BENCHMARK(BM_RaceCoreVsEs)
    ->Apply(EveryDrawnMode)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

} // namespace
