// A race frame with a full traffic pool in the headless world: the player drives on at a
// steady speed, a chase camera follows it, and spawns and road blocks are asked for at the
// race controller's distances. Reported as CPU time per frame.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/player_car.h"
#include "game/traffic/city_builder.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The race controller's streaming cadence, driven by a player that holds its speed.
class BenchDriver : public Component {
public:
    float speed = 30;
    Ref<Transform> camera;
    Ref<game::TrafficSpawner2> spawner;
    Ref<game::CityBuilder> builder;
    float nextBuild = 70.5f, nextLeft = 33, nextRight = 21;

    void update() override {
        Vec3 p = transform().position();
        p.z += speed * world().deltaTime();
        transform().setPosition(p);
        if (camera) camera->setPosition(p + Vec3(0, 5.2f, -9.5f));
        const float d = p.z;
        if (builder && d > nextBuild) { builder->Build(); nextBuild += 94; }
        if (spawner && d > nextLeft) { spawner->Spawn(game::RoadLine::Left); nextLeft += Random::range(11.0f, 21.0f); }
        if (spawner && d > nextRight) { spawner->Spawn(game::RoadLine::Right); nextRight += Random::range(21.0f, 40.0f); }
    }
    static void describe(TypeBuilder<BenchDriver>&) {}
};
ENGINE_COMPONENT(BenchDriver)

void raceFrame(benchmark::State& state, bool withLevel) {
    log::setQuiet(true);
    Random::seed(1);
    World world;
    GameObject* player = world.createGameObject("Player");
    player->setTag("Player");
    player->transform().setPosition(Vec3(1.1f, 0, 0));
    player->addComponent<BoxCollider>()->size = Vec3(1.9f, 1.5f, 4.4f);
    player->addComponent<Rigidbody>()->isKinematic = false;
    GameObject* cam = world.createGameObject("CameraRig");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>()->farClipPlane = 400;
    cam->transform().setEulerAngles(Vec3(12, 0, 0));

    GameObject* traffic = world.instantiate("Traffic/TrafficSystem", Vec3(0), Quat(1, 0, 0, 0));
    GameObject* level = withLevel ? world.instantiate("Levels/City", Vec3(0), Quat(1, 0, 0, 0)) : nullptr;
    auto* driver = player->addComponent<BenchDriver>();
    driver->camera.reset(&cam->transform());
    driver->spawner.reset(traffic ? traffic->getComponentInChildren<game::TrafficSpawner2>() : nullptr);
    driver->builder.reset(level ? level->getComponent<game::CityBuilder>() : nullptr);
    auto* pool = traffic ? traffic->getComponentInChildren<game::TrafficCars>() : nullptr;

    // Fill the road first: a minute of driving.
    for (int i = 0; i < 3600; ++i) world.frame(1.0f / 60);
    long long frames = 0, samples = 0, onRoad = 0;
    for (auto _ : state) {
        world.frame(1.0f / 60);
        // Sample the road once a second of play; the count is cheap next to a frame.
        if (pool && ++frames % 60 == 0) {
            ++samples;
            for (auto& c : pool->trafficCars) onRoad += c->getComponent<game::TrafficCar>()->enabled();
        }
    }
    state.counters["pool"] = double(pool ? pool->trafficCars.size() : 0);
    state.counters["onRoad"] = samples ? double(onRoad) / double(samples) : 0;
    state.SetLabel(withLevel ? "traffic + city blocks" : "traffic only");
}

void BM_RaceFrameTraffic(benchmark::State& state) { raceFrame(state, false); }
void BM_RaceFrameTrafficAndCity(benchmark::State& state) { raceFrame(state, true); }
BENCHMARK(BM_RaceFrameTraffic)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RaceFrameTrafficAndCity)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten minutes of the real race scene with the autopilot: the pool never grows or shrinks and
// the road keeps a share of it busy. Counters: traffic cars on the road (min, mean, max over
// every frame) and how many pool objects appeared or went away after start-up.
void BM_TrafficSoakTenMinutes(benchmark::State& state) {
    log::setQuiet(true);
    const std::string dir = "/tmp/oncoming-traffic-soak";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files::setDataDir(dir);
    Prefs::open(dir + "/prefs.db");
    Prefs::setInt(game::prefkeys::GameMode, 1);
    Prefs::setInt(game::prefkeys::GameDirection, int(state.range(0)));
    Prefs::setInt(game::prefkeys::GameLevel, int(state.range(1)));
    for (auto _ : state) {
        Random::seed(1);
        World world;
        world.loadSceneNow("universal4");
        game::Autopilot pilot;
        auto* pool = world.findObjectOfType<game::TrafficCars>();
        if (!pool) { state.SkipWithError("no pool in the race scene"); break; }
        const size_t poolSize = pool->trafficCars.size();
        const size_t objects = pool->gameObject().transform().childCount();
        long long minOn = 1 << 30, maxOn = 0, sumOn = 0, frames = 0, lost = 0;
        std::vector<long long> histogram(poolSize + 1, 0);
        for (int f = 0; f < 60 * 60 * 10; ++f) {
            if (auto* p = world.findWithTag("Player"))
                if (auto* car = p->getComponent<game::PlayerCar>()) car->lifeCount = 1000;  // keep driving after a crash
            pilot.drive(world);
            world.frame(1.0f / 60);
            if (f < 60 * 5) continue;  // the first spawns are still coming in
            long long on = 0;
            for (auto& c : pool->trafficCars) {
                if (!c) { ++lost; continue; }
                on += c->getComponent<game::TrafficCar>()->enabled();
            }
            minOn = std::min(minOn, on);
            maxOn = std::max(maxOn, on);
            sumOn += on;
            ++histogram[size_t(on)];
            ++frames;
        }
        state.counters["pool"] = double(poolSize);
        state.counters["onRoadMin"] = double(minOn);
        state.counters["onRoadMean"] = double(sumOn) / double(frames);
        state.counters["onRoadMax"] = double(maxOn);
        state.counters["poolObjectsChanged"] = double(lost) + std::abs(double(pool->gameObject().transform().childCount()) - double(objects));
        std::string label;
        for (size_t i = 0; i < histogram.size(); ++i)
            if (histogram[i]) label += std::to_string(i) + ":" + std::to_string(histogram[i] * 100 / frames) + "% ";
        state.SetLabel(label);
    }
    Prefs::close();
    std::filesystem::remove_all(dir);
}
// Arguments: direction, level.
BENCHMARK(BM_TrafficSoakTenMinutes)->Args({1, 0})->Args({2, 1})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
