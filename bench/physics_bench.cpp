// Cost of one physics step with the traffic of a busy road: 60 cars along 400 m, each a rigid
// body with a solid hull and a wider trigger (like the traffic templates), a dozen of them
// bumper to bumper, and the road's own trigger volumes (spawn points, the destroyer).
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Counts what it hears, as a game component would react to it.
class BenchContactCounter : public Component {
public:
    long contacts = 0;
    long triggers = 0;
    void onCollisionEnter(const Collision&) override { ++contacts; }
    void onCollisionStay(const Collision&) override { ++contacts; }
    void onTriggerEnter(Collider&) override { ++triggers; }
    void onTriggerStay(Collider&) override { ++triggers; }
    static void describe(TypeBuilder<BenchContactCounter>&) {}
};
ENGINE_COMPONENT(BenchContactCounter)

constexpr int kCars = 60;
constexpr float kRoadLength = 400;
constexpr int kBumperPairs = 12;

BoxCollider* addBox(GameObject* go, Vec3 center, Vec3 size, bool trigger) {
    auto* c = go->addComponent<BoxCollider>();
    c->center = center;
    c->size = size;
    c->isTrigger = trigger;
    return c;
}

void buildRoad(World& world, float speed, bool scenery) {
    const float lanes[4] = {-5.25f, -1.75f, 1.75f, 5.25f};
    const float spacing = kRoadLength / (kCars - kBumperPairs);
    int placed = 0;
    for (int slot = 0; placed < kCars; ++slot) {
        // The first slots hold a car and, 2.5 m behind in the same lane, one that is too close.
        const int inSlot = slot < kBumperPairs ? 2 : 1;
        for (int k = 0; k < inSlot && placed < kCars; ++k, ++placed) {
            GameObject* car = world.createGameObject("Car" + std::to_string(placed));
            car->setTag("TrafficCar");
            car->transform().setPosition({lanes[slot % 4], 0, slot * spacing + k * 2.5f});
            if (slot % 4 < 2) car->transform().setEulerAngles({0, 180, 0});
            car->addComponent<Rigidbody>()->velocity = {0, 0, speed};
            addBox(car, {0, 0.75f, 0}, {1.72f, 1.5f, 3.8f}, false);
            addBox(car, {0, 0.9f, 0}, {3.92f, 1.8f, 4.8f}, true);
            car->addComponent<BenchContactCounter>();
            // Wheels and a body shell: the hierarchy a real car has, without colliders.
            GameObject* shell = world.createGameObject("Shell", &car->transform());
            for (int w = 0; w < 4; ++w) world.createGameObject("Wheel", &shell->transform());
        }
    }
    if (!scenery) return;
    // Spawn points at the far end and the destroyer behind: static triggers, some with a car in.
    for (int i = 0; i < 8; ++i) {
        GameObject* p = world.createGameObject("SpawnPoint");
        p->transform().setPosition({lanes[i % 4], 0, i < 4 ? 0.0f : kRoadLength * 0.5f});
        addBox(p, {0, 0, 0}, {1.0f, 1.2f, 5.0f}, true);
        p->addComponent<BenchContactCounter>();
    }
    GameObject* destroyer = world.createGameObject("TrafficDestroyer");
    destroyer->transform().setPosition({0, 0, 30});
    addBox(destroyer, {0, 0, 0}, {40, 8, 4}, true);
}

long heard(const World& world) {
    long n = 0;
    for (auto* c : world.findObjectsOfType<BenchContactCounter>()) n += c->contacts + c->triggers;
    return n;
}

void runSteps(benchmark::State& state, float speed, bool scenery) {
    log::setQuiet(true);
    World world;
    buildRoad(world, speed, scenery);
    world.frame(1.0f / 60);  // sets the frame time the step integrates with
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    const long before = heard(world);
    physics->physicsStep(world);
    const long perStep = heard(world) - before;
    for (auto _ : state) physics->physicsStep(world);
    state.SetLabel(std::to_string(physics->bodyCount()) + " bodies, " + std::to_string(physics->colliderCount()) +
                   " colliders, " + std::to_string(perStep) + " callbacks a step");
}

// The cars stand still relative to the scenery: the overlaps stay the same every step.
void BM_PhysicsStep60Bodies(benchmark::State& state) { runSteps(state, 0, true); }
BENCHMARK(BM_PhysicsStep60Bodies)->Unit(benchmark::kMicrosecond);

// Every body moves each step (the integration and the re-sort along z have work to do).
void BM_PhysicsStep60BodiesMoving(benchmark::State& state) { runSteps(state, 20, false); }
BENCHMARK(BM_PhysicsStep60BodiesMoving)->Unit(benchmark::kMicrosecond);

void BM_Raycast120Colliders(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    buildRoad(world, 0, true);
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    RaycastHit hit;
    for (auto _ : state) {
        // A press seen from a chase camera, down the road.
        benchmark::DoNotOptimize(physics->raycast({1.75f, 4, -10}, {0, -0.1f, 1}, 500, hit, false));
    }
}
BENCHMARK(BM_Raycast120Colliders)->Unit(benchmark::kMicrosecond);

} // namespace
