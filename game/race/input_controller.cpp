/*
 * Merges buttons, keys and controller axes into held flags, then turns those flags and the analog
 * sources into the car's numbers. Poll() samples the devices, and each getter calls it first, so a
 * car that reads before this component's update() still gets the current frame's input. The pedals
 * go through the flags, while steering picks its source by priority on each read. An attached
 * tutorial is told by name as inputs arrive.
 */
#include "game/race/input_controller.h"

#include "engine/input/input_state.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// A game controller's trigger counts as a held pedal past this travel.
constexpr float kTriggerThreshold = 0.3f;

// An unset button counts as not pressed, which leaves the other sources to decide.
bool pressed(const engine::Ref<engine::Button>& button) {
    engine::Button* b = button.get();
    return b && b->isPressed();
}
} // namespace

void InputController::Poll() {
    const long long frame = world().time().frameCount;
    // Several getters may run in one frame; the first caller does the work and the rest share its
    // result.
    if (frame == polledFrame_) return;
    polledFrame_ = frame;

    const engine::InputState& in = world().input();
    auto held = [&](engine::Key k) { return in.held[size_t(k)]; };
    // Sources are joined, so releasing the key while the trigger is still past 0.3 changes
    // nothing.
    const bool accel = pressed(accelButton) || held(engine::Key::Up) || in.throttleAxis > kTriggerThreshold;
    const bool brk = pressed(brakeButton) || held(engine::Key::Down) || in.brakeAxis > kTriggerThreshold;
    const bool left = pressed(leftButton) || held(engine::Key::Left);
    const bool right = pressed(rightButton) || held(engine::Key::Right);

    // Only a change of a device's state moves a flag, so a button's own down/up call holds.
    if (accel != devAccel_) { devAccel_ = accel; Accelerate(accel); }
    // For example, if a button's method sets brake while the devices are idle, brk and devBrake_
    // are both false and brake stays true.
    if (brk != devBrake_) { devBrake_ = brk; Brake(brk); }
    if (left != devLeft_) { devLeft_ = left; LeftSteer(left); }
    if (right != devRight_) { devRight_ = right; RightSteer(right); }
}

// Keeps the flags current in frames where nothing reads a value.
void InputController::update() { Poll(); }

void InputController::Accelerate(bool value) {
    accelerate = value;
    if (tutorialMode && tutorial) tutorial->call("AccelPressed");
}

void InputController::Brake(bool value) {
    brake = value;
    if (tutorialMode && tutorial) tutorial->call("BrakePressed");
}

// The first active source wins, and left is tested before right, so both arrows together give -1.
float InputController::SteerValue() {
    Poll();
    const engine::InputState& in = world().input();
    float value = steerValue;
    // The keyboard's arrows and a controller's stick work with either control type.
    if (in.held[size_t(engine::Key::Left)]) value = -1;
    else if (in.held[size_t(engine::Key::Right)]) value = 1;
    else if (std::fabs(in.steerAxis) >= kTiltDeadZone) value = std::clamp(in.steerAxis, -1.0f, 1.0f);
    else if (inputType == 1) value = leftSteer ? -1.0f : rightSteer ? 1.0f : 0.0f;
    else if (inputType == 0) {
        // A strong tilt steers harder than full lock on purpose: no clamp.
        const float a = in.acceleration.x * 2.0f;
        // An x of 0.03 doubles to 0.06, inside the dead zone, and gives 0; an x of 0.7 gives 1.4.
        value = std::fabs(a) < kTiltDeadZone ? 0.0f : a;
    }
    // Sent on each read that steers, whereas the pedals report from their setters.
    if (tutorialMode && tutorial && value != 0) tutorial->call("SteerRotate");
    steerValue = value;
    return value;
}

float InputController::AccelValue() {
    Poll();
    accelValue = accelerate ? 1.0f : 0.0f;
    return accelValue;
}

// Braking is negative: PlayerCar brakes only on a value below -0.1.
float InputController::BrakeValue() {
    Poll();
    brakeValue = brake ? -1.0f : 0.0f;
    return brakeValue;
}

void InputController::SetTutorialLvl(engine::Component* tutorialComponent) {
    tutorial.reset(tutorialComponent);
    tutorialMode = true;
}

// Goes through the getters, so the stored last values are refreshed too.
engine::Vec3 InputController::CtrlsValues() {
    const float steer = SteerValue();
    const float accel = AccelValue();
    const float brk = BrakeValue();
    ctrlsVector3 = engine::Vec3(steer, accel, brk);
    return ctrlsVector3;
}

// The tutorial reference and the last values are left out, being filled while the game runs.
void InputController::describe(engine::TypeBuilder<InputController>& t) {
    t.field("inputType", &InputController::inputType)
        .field("accelerate", &InputController::accelerate)
        .field("brake", &InputController::brake)
        .field("leftSteer", &InputController::leftSteer)
        .field("rightSteer", &InputController::rightSteer)
        .field("tutorialMode", &InputController::tutorialMode)
        .field("accelButton", &InputController::accelButton)
        .field("brakeButton", &InputController::brakeButton)
        .field("leftButton", &InputController::leftButton)
        .field("rightButton", &InputController::rightButton)
        .method("InputType", &InputController::InputType)
        .method("Accelerate", &InputController::Accelerate)
        .method("Brake", &InputController::Brake)
        .method("LeftSteer", &InputController::LeftSteer)
        .method("RightSteer", &InputController::RightSteer);
}

ENGINE_COMPONENT(InputController)

} // namespace game
