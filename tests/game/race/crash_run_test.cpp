// Crashes in the real race scene at speed. The road ahead keeps reaching past the fog the whole
// time the car is crashed (the road follows where the car really is), and the crash shows
// itself: the speed read-out falls with the car's real speed, a flash, sparks where the cars met,
// and a camera that never ends up inside a car.
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/race/camera_control.h"
#include "game/race/gui_controller.h"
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

// Whether a point is inside the solid box of a traffic car on the road or standing after a hit.
bool insideTraffic(engine::World& world, const engine::Vec3& p, std::string& which) {
    for (engine::GameObject* go : world.findGameObjectsWithTag("TrafficCar")) {
        auto* box = go->getComponent<engine::BoxCollider>();
        if (!box || !box->enabled()) continue;
        // Traffic stands square to the road (yaw 0 or 180), so its box is axis-aligned.
        const engine::Vec3 c = go->transform().position() + engine::Vec3(0, box->center.y, 0);
        const engine::Vec3 d = glm::abs(p - c) - box->size * 0.5f;
        if (d.x < 0 && d.y < 0 && d.z < 0) {
            which = go->name();
            return true;
        }
    }
    return false;
}

TEST_F(CrashRun, ACrashShowsItselfAndTheCameraNeverEndsUpInsideACar) {
    struct Case { int car; int camera; };
    for (Case c : {Case{0, 0}, Case{0, 1}, Case{0, 2}, Case{kTruck, 0}, Case{kTruck, 1}, Case{kTruck, 2}}) {
        SCOPED_TRACE("car " + std::to_string(c.car) + ", camera " + std::to_string(c.camera));
        world.setTimeScale(1);   // the last run ended with the time stopped
        start(c.camera, c.car);
        const bool lastLife = car->lifeCount == 1;
        car->maxSpeed = car->carSpeed = 40;   // 144 km/h
        ASSERT_TRUE(blockTheLane(45));
        auto* gui = world.findWithTag("MAIN")->getComponent<GUIController>();
        auto* cams = world.findWithTag("MainCamera")->getComponent<CameraControl>();
        float before = 0;
        int frame = 0;
        for (; frame < 120 && !car->crashed; ++frame) {
            before = car->carSpeed;
            world.frame(1.0f / 60);
        }
        ASSERT_TRUE(car->crashed);
        EXPECT_LT(car->carSpeed, before * 0.5f) << "the impact takes most of the speed";
        ASSERT_TRUE(gui->crashFlash);
        EXPECT_TRUE(gui->crashFlash->activeInHierarchy()) << "the flash";
        EXPECT_TRUE(world.find("CrashSparks")) << "sparks where the cars met";
        EXPECT_TRUE(cams->ShowingWreck());
        std::string which;
        for (int i = 0; i < 60 * 3 && !game->isGameOver; ++i) {
            world.frame(1.0f / 60);
            const engine::Vec3 eye = engine::Camera::main(world)->transform().position();
            ASSERT_FALSE(insideTraffic(world, eye, which)) << "the camera is inside " << which << " " << i << " frames after the crash";
            if (i == 10) {
                world.frame(1.0f / 60);   // the read-out goes out every second frame
                EXPECT_NEAR(std::stof(gui->speedometr->text), car->carSpeed * 3.6f, 4.0f) << "the read-out shows the real speed";
            }
        }
        EXPECT_FALSE(gui->crashFlash->activeInHierarchy()) << "the flash fades and goes";
        if (lastLife) EXPECT_EQ(car->carSpeed, 0.0f) << "the wreck skids to a stop";
        else EXPECT_FALSE(cams->ShowingWreck()) << "back to the chosen camera once the car blinks in";
    }
}

// Speed you can see: the view widens and the chase camera drops back as the car goes faster,
// and streaks show round the edges past 140 km/h, none below.
using SpeedRun = CrashRun;

TEST_F(SpeedRun, TheViewWidensAndStreaksShowOnlyAtSpeed) {
    start(2, 6);   // the super, chase view
    auto* cam = engine::Camera::main(world);
    engine::GameObject* streaks = world.find("SpeedStreaks");
    ASSERT_TRUE(cam && streaks);
    auto look = [&](float kmh) {
        car->maxSpeed = car->carSpeed = kmh / 3.6f;
        for (int i = 0; i < 90; ++i) world.frame(1.0f / 60);
        struct { float fov, behind, streaks; } v{cam->fieldOfView, car->transform().position().z - cam->transform().position().z,
                                                  streaks->getComponent<engine::Image>()->enabled() ? streaks->getComponent<engine::Image>()->color.a : 0.0f};
        return v;
    };
    const auto slow = look(50), fast = look(250);
    EXPECT_GT(fast.fov, slow.fov + 8) << "degrees";
    EXPECT_GT(fast.behind, slow.behind + 1.0f) << "metres the chase camera drops back";
    EXPECT_EQ(slow.streaks, 0.0f);
    EXPECT_GT(fast.streaks, 0.2f);
}

} // namespace
} // namespace game
