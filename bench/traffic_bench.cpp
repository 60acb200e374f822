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
#include "game/traffic/city_builder.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"

#include <benchmark/benchmark.h>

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

} // namespace
