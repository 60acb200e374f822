// A crash in the real race scene at speed, with a two-life car: the road ahead keeps reaching
// past the fog the whole time the car is crashed (the road follows where the car really is).
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/progress/pref_keys.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "game/traffic/city_builder.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

class CrashRun : public test_support::SandboxTest {
protected:
    CrashRun() : SandboxTest("crash") {}
    static constexpr int kTruck = 11;   // two lives

    engine::World world;
    GameController2* game = nullptr;
    PlayerCar* car = nullptr;

    void start(int camera, int carIndex = kTruck) {
        engine::Random::seed(5);
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        engine::Prefs::setInt(prefkeys::GameDirection, 0);
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, carIndex);
        engine::Prefs::setInt(prefkeys::CamIndex, camera);
        ASSERT_TRUE(world.loadSceneNow("universal4"));
        game = world.findWithTag("MAIN")->getComponent<GameController2>();
        world.frame(1.0f / 60);
        car = world.findWithTag("Player")->getComponent<PlayerCar>();
        ASSERT_TRUE(car);
    }
    // Puts a free traffic car standing in the player's lane `ahead` metres on.
    TrafficCar* blockTheLane(float ahead) {
        for (auto& go : world.findObjectOfType<TrafficCars>()->trafficCars) {
            auto* t = go->getComponent<TrafficCar>();
            if (t->enabled()) continue;
            t->EnableCar();
            const engine::Vec3 me = car->transform().position();
            go->transform().setPosition(engine::Vec3(me.x, 0, me.z + ahead));
            t->SetRoadLine(RoadLine::Right);
            t->speed = 0;
            return t;
        }
        return nullptr;
    }
};

TEST_F(CrashRun, TheRoadAheadReachesPastTheFogThroughoutACrashAtSpeed) {
    start(2);
    car->maxSpeed = car->carSpeed = 70;   // 252 km/h
    auto* road = world.findObjectOfType<CityBuilder>();
    ASSERT_TRUE(road);
    ASSERT_TRUE(blockTheLane(60));
    const float fogEnd = world.renderSettings().fog.end;
    bool crashed = false;
    float worst = 1e9f;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        world.frame(1.0f / 60);
        if (crashed && !car->crashed) break;   // back on the road
        crashed = crashed || car->crashed;
        // The last block laid ends half a block before the builder's next place.
        const float roadEnd = road->curOffsetV3.z - road->offset.z / 2;
        const float eye = engine::Camera::main(world)->transform().position().z;
        if (car->crashed) worst = std::min(worst, roadEnd - eye);
    }
    ASSERT_TRUE(crashed);
    EXPECT_EQ(car->lifeCount, 1);
    EXPECT_GT(worst, fogEnd) << "metres of road ahead of the camera at the worst moment of the crash";
}

} // namespace
} // namespace game
