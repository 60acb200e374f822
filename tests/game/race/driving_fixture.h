/*
 * Car tests take three steps here: SetUp puts the input object in place, spawnCar turns the JSON
 * text into a prototype and instantiates it, and key, run and frames then feed held keys and fixed
 * time steps to the world. The order matters, because a car in a world without a MAIN object stays
 * inert. A key set between frames takes effect in the next one and stays held until it is set to
 * false.
 */
#pragma once
// A headless world with a "MAIN" object carrying the driver input, and a small player car built
// from template text: enough to drive the car frame by frame without the race scene.
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/race/input_controller.h"
#include "game/race/player_car.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::testing {

// Switching a flag off leaves that piece out of the template, so a test can check how the car
// loads without it.
struct CarParts {
    bool com = true;
    bool driverPos = true;
    bool wheelAxes = true;
};

inline std::string drivingCarJson(const CarParts& p = {}) {
    // This flag empties the component list of both wheels, while the other two flags each drop a
    // whole child object.
    const std::string wap = p.wheelAxes ? R"([{"type":"WheelAttachmentPoint","rotation":[1,0,0]}])" : "[]";
    std::string json = R"({"name":"TestCar","tag":"Player","components":[
        {"type":"PlayerCar","maxPos":3,"speedUp":10,
         "maxSpeed":40,"veryLowSpeed":5,"curHandling":30,"curBraking":30,
         "chassis":"Body","shadow":"Shadow","wheelsTransform":"Front",
         "wheels":["Front/WheelFL","Rear/WheelRL"],"stopLightsL":"Body/StopL","stopLightsR":"Body/StopR"},
        {"type":"BoxCollider","center":[0,0.7,0],"size":[1.8,1.4,4]},
        {"type":"AudioSource","clip":"Sounds/crash","playOnAwake":false}],
      "children":[
        {"name":"Body","children":[{"name":"StopL","active":false},{"name":"StopR","active":false})";
    if (p.driverPos) json += R"(,{"name":"DriverPos","tag":"DriverPos","position":[0,1,0]})";
    json += R"(]},
        {"name":"Front","children":[{"name":"WheelFL","components":)" + wap + R"(}]},
        {"name":"Rear","children":[{"name":"WheelRL","components":)" + wap + R"(}]},
        {"name":"Shadow"})";
    if (p.com) json += R"(,{"name":"CoM","position":[0,0.6,0]})";
    json += "]}";
    return json;
}

class DrivingTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    engine::World world;
    engine::GameObject* main = nullptr;
    InputController* input = nullptr;
    std::unique_ptr<engine::loader::Prototype> proto;

    void SetUp() override {
        engine::log::setQuiet(true);
        main = world.createGameObject("MAIN");
        main->setTag("MAIN");
        input = main->addComponent<InputController>();
        input->inputType = 1;
    }
    void TearDown() override { engine::log::setQuiet(false); }

    // Returns null when the template cannot be built or holds no PlayerCar. The fixture keeps the
    // prototype, and a second call replaces it.
    PlayerCar* spawnCar(const CarParts& parts = {}) {
        proto = engine::loader::buildTemplate(drivingCarJson(parts), "Cars/TestCar");
        if (!proto) return nullptr;
        engine::GameObject* car = world.instantiate(*proto->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        return car ? car->getComponent<PlayerCar>() : nullptr;
    }
    void key(engine::Key k, bool down) { world.input().held[size_t(k)] = down; }
    void run(float seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.5 s gives 30.5 and so 30
        // frames, despite small float errors in the division.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) world.frame(kDt);
    }
    void frames(int n) { for (int i = 0; i < n; ++i) world.frame(kDt); }
};

} // namespace game::testing
