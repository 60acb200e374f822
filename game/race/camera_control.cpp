/*
 * Switches the camera rig between three view behaviours and lays shake, speed and crash effects
 * over the one that runs. SetCamera() enables the view in curCamNum and disables the others. Each
 * late update adds an offset to that view's pose, and the next update() takes it off before the
 * view works on from its own position. ShowWreck() disables all three and the rig is posed here
 * instead, until the time runs out or SetCamera() is called.
 */
#include "game/race/camera_control.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/cam_fix_to.h"
#include "game/race/cam_smooth_follow.h"
#include "game/race/follow_target.h"
#include "game/race/player_car.h"
#include "engine/render/camera.h"

#include <cmath>

namespace game {

void CameraControl::awake() {
    cam0.reset(gameObject().getComponent<FollowTarget>());
    cam1.reset(gameObject().getComponent<CamFixTo>());
    cam2.reset(gameObject().getComponent<CamSmoothFollow>());
    posCam0 = transform().position();
    rotCam0 = transform().rotation();
}

void CameraControl::InitCamera() {
    // With nothing stored, curCamNum keeps the value it already has.
    if (engine::Prefs::hasKey(prefkeys::CamIndex)) {
        curCamNum = engine::Prefs::getInt(prefkeys::CamIndex);
        // A negative number would leave no camera enabled at all; treat it like one above 2.
        if (curCamNum < 0 || curCamNum >= kCameraCount) curCamNum = 0;
    }
    SetCamera();
}

namespace {
// The wreck view: up and to the side of the crash, behind it, looking down at it.
const engine::Vec3 kWreckEye{5.5f, 7.5f, -9.0f};
}

void CameraControl::SetCamera() {
    wreckView_ = false;
    auto enable = [this](int which) {
        if (cam0) cam0->setEnabled(which == 0);
        if (cam1) cam1->setEnabled(which == 1);
        if (cam2) cam2->setEnabled(which == 2);
    };
    switch (curCamNum) {
    case 0:
        transform().setPosition(posCam0);
        transform().setRotation(rotCam0);
        shakeOffset_ = engine::Vec3(0);   // laid over the old pose: nothing to take off the new one
        enable(0);
        break;
    case 1: enable(1); break;
    case 2: enable(2); break;
    default: break;
    }
}

void CameraControl::SetNextCamera() {
    curCamNum = curCamNum + 1 >= kCameraCount ? 0 : curCamNum + 1;
    SetCamera();
}

void CameraControl::SetTargetCam0(engine::Transform* target) {
    if (cam0) cam0->target.reset(target);
}

void CameraControl::SetTargetCam1(engine::Transform* target) {
    if (cam1) cam1->target.reset(target);
}

void CameraControl::SetTargetCam2(engine::Transform* target, float distance, float height) {
    if (!cam2) return;
    cam2->target.reset(target);
    if (distance != 0) cam2->distance = distance;
    if (height != 0) cam2->height = height;
}

void CameraControl::SetTargetCam2(engine::Transform* target) {
    if (cam2) cam2->target.reset(target);
}

// A new shake replaces one still running; the two do not add up.
void CameraControl::Shake(float amplitude, float seconds) {
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = shakeLeft_ = seconds;
}

// With all three views off nothing else here poses the rig, and curCamNum is left alone so that
// SetCamera() finds the chosen view again.
void CameraControl::ShowWreck(const engine::Vec3& point, float seconds) {
    if (cam0) cam0->setEnabled(false);
    if (cam1) cam1->setEnabled(false);
    if (cam2) cam2->setEnabled(false);
    wreckView_ = true;
    wreckPoint_ = point;
    wreckLeft_ = seconds;
}

void CameraControl::update() {
    if (shakeOffset_ != engine::Vec3(0)) {
        transform().setPosition(transform().position() - shakeOffset_);
        shakeOffset_ = engine::Vec3(0);
    }
    // A duration of 0 never counts down, so that wreck view stays until someone calls SetCamera().
    if (wreckView_ && wreckLeft_ > 0) {
        wreckLeft_ -= world().deltaTime();
        if (wreckLeft_ <= 0) SetCamera();
    }
}

void CameraControl::lateUpdate() {
    // After the three views (they come before it on the rig).
    if (wreckView_) {
        transform().setPosition(wreckPoint_ + kWreckEye);
        transform().lookAt(wreckPoint_ + engine::Vec3(0, 0.6f, 0));
    }
    engine::Vec3 offset(0);
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(shakeLeft_ - world().deltaTime(), 0.0f);
        // Fades in a straight line with the time left: amplitude 0.3 over 0.5 s is down to 0.15 at
        // 0.25 s. The lower bound keeps a duration of 0 from dividing by zero.
        const float a = shakeAmplitude_ * shakeLeft_ / std::max(shakeSeconds_, 1e-3f);
        const float t = shakeLeft_ * 60.0f;
        offset += transform().right() * (a * std::sin(t * 1.7f)) + transform().up() * (a * std::sin(t * 2.3f + 1.0f));
    }
    // The speed the player drives at: a wider view, the camera a little further back, and at
    // the very top a faint tremble.
    if (!player_) player_.reset(world().findWithTag("Player"));
    const PlayerCar* car = player_ ? player_->getComponent<PlayerCar>() : nullptr;
    const float kmh = car && !car->crashed ? car->GetCurrentSpeed() : 0.0f;
    // At 155 km/h this is 95 / 190 = 0.5, which with the default gains means 7 degrees wider and
    // 0.8 m further back. A crashed car counts as standing still.
    const float s = std::clamp((kmh - 60.0f) / 190.0f, 0.0f, 1.0f);
    if (auto* cam = gameObject().getComponent<engine::Camera>()) {
        // Taken once, while still negative; reading it every frame would add the gain on top of
        // the last gain.
        if (baseFov_ < 0) baseFov_ = cam->fieldOfView;
        cam->fieldOfView = baseFov_ + speedFovGain * s;
    }
    // The driver's eye must keep its place in the car, and the wreck view its place over the
    // crash.
    if (!wreckView_ && curCamNum != 1) offset -= transform().forward() * (speedPullBack * s);
    // Starts at 200 km/h and is full at 250; 225 gives half of topSpeedShake.
    const float tremble = topSpeedShake * std::clamp((kmh - 200.0f) / 50.0f, 0.0f, 1.0f);
    if (tremble > 0) {
        const float t = float(world().time().time);
        offset += transform().right() * (tremble * std::sin(t * 37.0f)) + transform().up() * (tremble * std::sin(t * 29.0f + 0.5f));
    }
    // Stored even when zero, because update() subtracts exactly this from the position.
    shakeOffset_ = offset;
    if (offset != engine::Vec3(0)) transform().setPosition(transform().position() + offset);
}

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
    t.field("curCamNum", &CameraControl::curCamNum)
     .field("speedFovGain", &CameraControl::speedFovGain)
     .field("speedPullBack", &CameraControl::speedPullBack)
     .field("topSpeedShake", &CameraControl::topSpeedShake)
     .method("InitCamera", &CameraControl::InitCamera)
     .method("SetCamera", &CameraControl::SetCamera)
     .method("SetNextCamera", &CameraControl::SetNextCamera);
}

ENGINE_COMPONENT(CameraControl)

} // namespace game
