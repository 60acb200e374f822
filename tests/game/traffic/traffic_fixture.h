#pragma once
// A headless race world for the traffic and road components: the committed assets, a player
// stand-in tagged "Player", and helpers to build the pool and the spawner the way the race
// scene does.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources_text.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

class TrafficTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::log::setQuiet(true);
        engine::Random::seed(7);
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world_.reset();
        engine::loader::clearTemplateCache();
        engine::log::setQuiet(false);
    }

    // A new world for the next case of a table.
    void fresh() {
        world_.reset();
        engine::Random::seed(7);
        world_ = std::make_unique<engine::World>();
    }

    engine::World& world() { return *world_; }
    void frames(int n) { for (int i = 0; i < n; ++i) world_->frame(kFrame); }

    // The player stand-in: a solid box tagged "Player".
    engine::GameObject* makePlayer(engine::Vec3 at = engine::Vec3(0)) {
        engine::GameObject* p = world().createGameObject("Player");
        p->setTag("Player");
        p->transform().setPosition(at);
        auto* box = p->addComponent<engine::BoxCollider>();
        box->size = engine::Vec3(1.8f, 1.4f, 4.2f);
        playerBox_ = box;
        return p;
    }

    // A pool of the given templates under "Traffic/", built as the scene builds it.
    TrafficCars* makePool(const std::vector<std::string>& names, engine::Vec3 parking = engine::Vec3(0, -50, -200)) {
        engine::GameObject* go = world().createGameObject("TrafficCars");
        go->setActive(false);
        auto* pool = go->addComponent<TrafficCars>();
        pool->trafficCarPrefabName = names;
        pool->initPos = parking;
        go->setActive(true);
        return pool;
    }

    // The spawner with its four spawn transforms as children, at distinct x (left half < 0).
    TrafficSpawner2* makeSpawner(TrafficCars* pool, int direction, float offsetZ = 100) {
        engine::GameObject* go = world().createGameObject("TrafficSpawner2");
        go->setActive(false);
        auto* sp = go->addComponent<TrafficSpawner2>();
        const float xs[4] = {-3.1f, -1.1f, 1.1f, 3.1f};
        for (float x : xs) {
            engine::GameObject* pt = world().createGameObject("Point", &go->transform());
            pt->transform().setLocalPosition(engine::Vec3(x, 0, 0));
            sp->spawnPoint.emplace_back(&pt->transform());
        }
        sp->trafficCars.reset(pool);
        sp->offsetZ = offsetZ;
        go->setActive(true);
        sp->gameLane = direction;
        return sp;
    }

    // Which spawn transform a car stands on (by its x), or −1.
    static int spawnIndexOf(engine::GameObject& car) {
        const float xs[4] = {-3.1f, -1.1f, 1.1f, 3.1f};
        for (int i = 0; i < 4; ++i)
            if (std::abs(car.transform().position().x - xs[i]) < 1e-4f) return i;
        return -1;
    }

    static int onRoad(TrafficCars& pool) {
        int n = 0;
        for (auto& c : pool.trafficCars) if (c && c->getComponent<TrafficCar>()->enabled()) ++n;
        return n;
    }

    engine::BoxCollider* playerBox_ = nullptr;
    std::unique_ptr<engine::World> world_;
};

} // namespace game::testing
