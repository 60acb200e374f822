#pragma once
// The player's car: its own kinematic model along the road (+z) and across it (x), chassis
// lean, wheel spin, brake lights and sounds, the speed and distance reports, and the crash
// sequence on contact with traffic. Physics only tells it about contacts; it never moves it.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class BoxCollider;
}

namespace game {

class InputController;
class GameController2;
class GUIController;
class Upgrades;

// A wheel's spin axis (local space), also the point where the garage mounts a wheel model.
class WheelAttachmentPoint : public engine::Component {
public:
    engine::Vec3 rotation{1, 0, 0};

    static void describe(engine::TypeBuilder<WheelAttachmentPoint>& t);
};

class PlayerCar : public engine::Component {
public:
    // Speeds in units (metres) per second, angles in degrees.
    int carPrice = 0;                 // read by the scoring for the car's tier rate
    int lifeCount = 1;                // lives left; each crash takes one
    float carSpeed = 0;               // current forward speed
    float carSpeedHor = 0;            // sideways speed per unit of steering: curHandling × 0.1
    float maxPos = 3;                 // x stays within [−maxPos, maxPos]
    float carBraking = 0;             // deceleration while braking: curBraking × 0.35
    float speedUp = 10;               // acceleration while the throttle is held
    std::vector<engine::Ref<engine::GameObject>> wheels;  // each carries a WheelAttachmentPoint
    engine::Ref<engine::Transform> wheelsTransform;        // front-wheel assembly, turns with the yaw lean
    engine::Ref<engine::Transform> attachmentPointFrontLight;  // the night mode's headlights go here
    engine::Ref<engine::Transform> chassis;                // the body that leans
    engine::Ref<engine::Transform> shadow;                 // blob shadow, optional
    float chassisVerticalLean = 3;    // pitch per unit of verticalLeanRate
    float chassisHorizontalLean = 3;  // roll per unit of horizontalLeanRate
    float chassisTurnLean = 3;        // yaw per unit of turnLeanRate
    float horizontalLean = 0, verticalLean = 0, turnLean = 0;           // current roll, pitch, yaw
    float verticalLeanRate = 0, horizontalLeanRate = 0, turnLeanRate = 0;  // targets, −2..2 (turn −1/0/1)
    engine::Ref<engine::GameObject> stopLightsL, stopLightsR;  // shown while braking
    bool crashed = false;             // from the start of a crash to its end (or for good)
    float distance = 0;               // position.z − startZPosition
    engine::Vec3 position{0};         // the car's own integrated position
    float startZPosition = 0;
    engine::Ref<InputController> inputCtrl;   // all three on the "MAIN" object
    engine::Ref<GameController2> gameCtrl;
    engine::Ref<GUIController> guiCtrl;
    float veryLowSpeed = 1;           // neither coasting nor braking slows the car below this
    float maxSpeed = 40;              // the throttle accelerates up to this
    float curHandling = 30;
    float curBraking = 30;
    std::string brakeClip, accelClip;           // one-shot clips of the car's audio source
    std::string crashEffect;          // template of the sparks and bits at the point of impact
    float impactSpeedKeep = 0.35f;    // share of the speed a crash leaves the car
    float wreckBraking = 25;          // units/s² the wreck slows down with, to a stop
    engine::Ref<engine::AudioSource> brakeFX;   // the car's own audio source
    bool decreaseBrake = false;       // Rain mode: braking halved
    std::vector<engine::Ref<engine::Transform>> wheelsTrans;
    std::vector<engine::Vec3> wheelAttachmentPoints;
    int usedCamera = 0;               // active race camera; 1 (driver's eye) has no yaw lean
    float cam2Distance = 0, cam2Height = 0;  // chase camera for this car; 0 keeps the camera's own
    bool sendSpeed = false, sendDistance = false;  // alternate-frame report toggles
    engine::Ref<engine::GameObject> main;   // the "MAIN" object; without it the car is inert
    float inputHor = 0, inputVer = 0, inputBrake = 0;  // this frame's steer, throttle, brake
    float speedRate = 1;              // factor on the forward motion above 60 units/s
    float distanceX = 0;              // this frame's wheel turn

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void Init();
    void Controls();
    void Chassis();
    void Wheels();
    // Takes veryLowSpeed, curSpeed (as maxSpeed), curHandling, curBraking and speedUp.
    void SetUpgrades(const Upgrades& upgrades);
    float GetCurrentSpeed() const { return carSpeed * 3.6f; }  // km/h
    float GetPositionX() const { return position.x; }
    float GetTotalDistance() const { return distance; }

    // The timed sequence after touching traffic: a life off, then a wreck or a blink back in.
    engine::Task Crash();

    static void describe(engine::TypeBuilder<PlayerCar>& t);

private:
    bool started_ = false;
    engine::Vec3 contactPoint_{0};
    engine::Ref<engine::GameObject> hitCar_;
};

} // namespace game
