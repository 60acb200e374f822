#pragma once
// A computer-driven car: drives straight along the road at its cruising speed, holds its lane
// and heading against contacts, repaints itself each time it enters the road, and goes back
// to the pool when it falls off, touches other traffic or is told to. Enabled = on the road.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/game_types.h"

#include <vector>

namespace engine {
class BoxCollider;
class Rigidbody;
}

namespace game {

class TrafficCar : public engine::Component {
public:
    std::vector<engine::Color> color;                        // paint colours of this model
    std::vector<engine::Ref<engine::Transform>> colorableParts;
    bool changeColor = true;
    engine::Ref<engine::GameObject> lights;                  // optional
    engine::Ref<engine::GameObject> shadow;                  // optional
    float speed = 10;                                        // template: base speed; then current
    RoadLine roadLine = RoadLine::Right;
    std::vector<engine::Ref<engine::GameObject>> wheels;
    engine::Vec3 wheelDirection{1, 0, 0};
    engine::Ref<engine::Transform> myTransform;
    engine::Quat initRotation{1, 0, 0, 0};
    float posX = 0;
    float initSpeed = 0;
    bool overtaked = false;
    bool overdrawed = false;
    std::vector<engine::Ref<engine::BoxCollider>> boxcol;
    float direction = 1;
    std::vector<engine::Ref<engine::GameObject>> childs;
    std::vector<engine::Ref<engine::Transform>> wheelsTransform;
    int gameMode = 0;

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void SetRoadLine(RoadLine _roadLine);
    void DisableCar();
    void EnableCar();
    void SetSpeed(float _speed);
    // Shows the lights for a second: the car is braking behind a slower one.
    engine::Task LightsOn();

    // The off-screen remover asks before it sends the car away. While the player is still in
    // the close-pass zone (a car beside the driver's-eye camera leaves its view first) the car
    // stays and leaves once the player is out, so the pass is reported whatever the camera.
    bool HoldWhilePassed();
    void SeenAgain() { leaveOncePassed_ = false; }

    static void describe(engine::TypeBuilder<TrafficCar>& t);

private:
    engine::Ref<engine::Rigidbody> body_;
    bool playerBeside_ = false;      // the player is inside the close-pass zone
    bool leaveOncePassed_ = false;   // unseen while the player was beside it
};

// Two lamps that take turns: blue for the first half of each period, red for the second.
class police_lights : public engine::Component {
public:
    engine::Ref<engine::GameObject> blueLight;
    engine::Ref<engine::GameObject> redLight;
    float delay = 0.5f;
    float time = 0;

    void update() override;

    static void describe(engine::TypeBuilder<police_lights>& t);
};

} // namespace game
