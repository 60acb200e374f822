#pragma once
// The driver's controls as three values the car reads every frame: steering −1..1 (tilt may go
// beyond), throttle 0..1, brake −1..0.
//
// Sources, all giving the same values:
//   - on-screen buttons of the HUD (the fields below, set by the race scene): pedals always,
//     steering buttons with inputType 1; held while Button::isPressed();
//   - the keyboard: Up/Down are the pedals, Left/Right the steering buttons (in either type);
//   - a game controller: throttleAxis / brakeAxis as pedals, steerAxis as analog steering;
//   - with inputType 0 the device tilt: acceleration.x × 2, 0 inside the dead zone, not clamped.
// The setters (Accelerate, Brake, LeftSteer, RightSteer) may also be called by buttons' down/up
// methods; a device only overrides a flag when its own state changes.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
}

namespace game {

class InputController : public engine::Component {
public:
    static constexpr float kTiltDeadZone = 0.07f;

    int inputType = 0;          // 0 tilt, 1 on-screen steering buttons; set by the race controller
    bool accelerate = false;    // throttle held
    bool brake = false;         // brake held
    bool leftSteer = false;
    bool rightSteer = false;
    float brakeValue = 0;       // last values returned
    float steerValue = 0;
    float accelValue = 0;
    bool tutorialMode = false;  // a tutorial is attached
    engine::Ref<engine::Component> tutorial;  // gets AccelPressed, BrakePressed, SteerRotate by name
    engine::Vec3 ctrlsVector3{0};             // last (steer, throttle, brake) of CtrlsValues

    // HUD buttons (scene-set, all optional): the pedals and the two steering buttons.
    engine::Ref<engine::Button> accelButton;
    engine::Ref<engine::Button> brakeButton;
    engine::Ref<engine::Button> leftButton;
    engine::Ref<engine::Button> rightButton;

    void update() override;

    void InputType(int value) { inputType = value; }
    void Accelerate(bool value);
    void Brake(bool value);
    void LeftSteer(bool value) { leftSteer = value; }
    void RightSteer(bool value) { rightSteer = value; }
    float SteerValue();
    float AccelValue();
    float BrakeValue();
    void SetTutorialLvl(engine::Component* tutorialComponent);
    engine::Vec3 CtrlsValues();

    static void describe(engine::TypeBuilder<InputController>& t);

private:
    // Reads the devices once per frame (whichever of update() and a getter comes first).
    void Poll();
    long long polledFrame_ = -1;
    bool devAccel_ = false, devBrake_ = false, devLeft_ = false, devRight_ = false;
};

} // namespace game
