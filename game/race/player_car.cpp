#include "game/race/player_car.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/core/text_format.h"
#include "game/garage/upgrades.h"
#include "game/race/camera_control.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/input_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr const char* kTag = "PLAYER";
// How far the collider moves up during a crash, out of reach of the traffic.
constexpr float kCrashColliderLift = 3.0f;
constexpr float kBlinkStep = 0.2f;
constexpr int kBlinkSteps = 10;
// The impact: the camera shakes this far, this long.
constexpr float kShakeAmplitude = 0.35f;
constexpr float kShakeSeconds = 0.45f;
constexpr float kHiddenSeconds = 1.0f;

engine::Transform* findByName(engine::Transform& root, const std::string& name) {
    for (engine::Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (engine::Transform* t = findByName(*c, name)) return t;
    }
    return nullptr;
}

engine::Transform* findTagged(engine::Transform& root, const std::string& tag) {
    for (engine::Transform* c : root.children()) {
        if (c->gameObject().compareTag(tag)) return c;
        if (engine::Transform* t = findTagged(*c, tag)) return t;
    }
    return nullptr;
}

CameraControl* chaseCamera(engine::World& world) {
    engine::GameObject* rig = world.findWithTag("MainCamera");
    return rig ? rig->getComponent<CameraControl>() : nullptr;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->setActive(shown);
}

} // namespace

void WheelAttachmentPoint::describe(engine::TypeBuilder<WheelAttachmentPoint>& t) {
    t.field("rotation", &WheelAttachmentPoint::rotation);
}

void PlayerCar::Init() {
    main.reset(world().findWithTag("MAIN"));
    if (!main) return;
    inputCtrl.reset(main->getComponent<InputController>());
    gameCtrl.reset(main->getComponent<GameController2>());
    guiCtrl.reset(main->getComponent<GUIController>());
    brakeFX.reset(gameObject().getComponent<engine::AudioSource>());

    if (gameCtrl && gameCtrl->curGameMode == Constants::RAIN_MODE) decreaseBrake = true;

    wheelsTrans.clear();
    wheelAttachmentPoints.clear();
    bool missingAxis = false;
    for (const auto& wheel : wheels) {
        engine::GameObject* w = wheel.get();
        if (!w) continue;
        wheelsTrans.emplace_back(&w->transform());
        // A wheel without its spin axis still turns, about its own x (the axle of a wheel
        // modelled along the car).
        engine::Vec3 axis{1, 0, 0};
        if (auto* wap = w->getComponent<WheelAttachmentPoint>()) {
            if (glm::length(wap->rotation) > 1e-6f) axis = wap->rotation;
            else missingAxis = true;
        } else {
            missingAxis = true;
        }
        wheelAttachmentPoints.push_back(axis);
    }
    if (missingAxis)
        engine::log::warning(kTag, "car template " + gameObject().name() + ": a wheel has no spin axis, using x");
}

void PlayerCar::start() {
    Init();
    position = transform().position();
    startZPosition = position.z;
    carSpeedHor = curHandling * 0.1f;
    carBraking = curBraking * 0.35f;
    started_ = true;

    // The crash sequence falls back to the car itself for the camera; say so once per car.
    if (!findByName(transform(), "CoM"))
        engine::log::warning(kTag, "car template " + gameObject().name() + " has no CoM; the chase camera keeps the car while it is hidden");
    if (!findTagged(transform(), "DriverPos"))
        engine::log::warning(kTag, "car template " + gameObject().name() + " has no DriverPos; the cameras keep the car after the wreck");
}

void PlayerCar::SetUpgrades(const Upgrades& upgrades) {
    veryLowSpeed = float(upgrades.veryLowSpeed);
    maxSpeed = float(upgrades.curSpeed);
    curHandling = float(upgrades.curHandling);
    curBraking = float(upgrades.curBraking);
    speedUp = upgrades.speedUp;
    // Derived here as well, so the upgrades count whichever of this and start() runs first.
    carSpeedHor = curHandling * 0.1f;
    carBraking = curBraking * 0.35f;
}

void PlayerCar::update() {
    if (!main) return;
    Controls();
    Chassis();
    Wheels();
}

void PlayerCar::Controls() {
    const float dt = world().deltaTime();

    inputHor = inputCtrl ? inputCtrl->SteerValue() : 0.0f;
    inputVer = inputCtrl ? inputCtrl->AccelValue() : 0.0f;
    inputBrake = inputCtrl ? inputCtrl->BrakeValue() : 0.0f;
    // The wreck answers no controls; it skids to a stop.
    const bool wrecked = crashed && lifeCount <= 0;
    if (wrecked) inputHor = inputVer = inputBrake = 0;

    position.x = std::clamp(position.x + inputHor * carSpeedHor * dt, -maxPos, maxPos);

    if (inputHor > 0.1f && position.x != maxPos) {
        horizontalLeanRate = std::min(horizontalLeanRate + 3.5f * dt, 2.0f);
        turnLeanRate = 1;
    } else if (inputHor < -0.1f && position.x != -maxPos) {
        horizontalLeanRate = std::max(horizontalLeanRate - 3.5f * dt, -2.0f);
        turnLeanRate = -1;
    } else {
        horizontalLeanRate = 0;
        turnLeanRate = 0;
    }

    speedRate = 1;
    if (carSpeed > 60) speedRate = 1 - (carSpeed - 60) * 0.0016f;
    position.z += carSpeed * speedRate * dt;

    engine::AudioSource* fx = brakeFX.get();
    if (inputVer > 0.1f) {
        if (carSpeed < maxSpeed) {
            carSpeed += speedUp * dt;
            if (fx && !fx->isPlaying() && !accelClip.empty()) fx->playOneShot(accelClip);
        }
    } else if (carSpeed > veryLowSpeed) {
        carSpeed -= 0.2f * dt;
    }

    const bool braking = inputBrake < -0.1f && carSpeed > veryLowSpeed;
    if (braking) {
        carSpeed -= carBraking * dt * (decreaseBrake ? 0.5f : 1.0f);
        setShown(stopLightsL, true);
        setShown(stopLightsR, true);
        if (fx && !fx->isPlaying() && !brakeClip.empty()) fx->playOneShot(brakeClip);
    } else {
        setShown(stopLightsL, false);
        setShown(stopLightsR, false);
    }
    if (wrecked) carSpeed -= wreckBraking * dt;
    // One step of braking may pass veryLowSpeed; it must not turn into reversing.
    carSpeed = std::max(carSpeed, 0.0f);

    // The reports go on through a crash: the read-out shows the speed the car really has, and
    // the road and the traffic keep following the car (the root rolls on while it is crashed, so
    // a road built from a distance frozen at the crash would end in view).
    sendSpeed = !sendSpeed;
    if (sendSpeed && guiCtrl) guiCtrl->ShowSpeed(format::whole(carSpeed * 3.6));
    distance = position.z - startZPosition;
    sendDistance = !sendDistance;
    if (sendDistance && gameCtrl) gameCtrl->ShowDistance(distance);

    if (inputVer > 0.1f)
        verticalLeanRate = std::min(verticalLeanRate + 5 * dt, 2.0f);
    else if (inputBrake < -0.1f && carSpeed > veryLowSpeed)
        verticalLeanRate = std::max(verticalLeanRate - 5 * dt, -2.0f);
    else
        verticalLeanRate = 0;

    transform().setPosition(position);
}

void PlayerCar::Chassis() {
    namespace math = engine::math;
    const float t = 5 * world().deltaTime();
    verticalLean = math::clamp(math::lerp(verticalLean, verticalLeanRate * chassisVerticalLean, t), -3, 3);
    horizontalLean = math::clamp(math::lerp(horizontalLean, horizontalLeanRate * chassisHorizontalLean, t), -5, 5);

    if (usedCamera == 1) {
        // From the driver's seat a yawing body would swing the whole view.
        if (chassis) chassis->setLocalRotation(math::euler(verticalLean, 0, horizontalLean));
        if (shadow) shadow->setLocalRotation(engine::Quat(1, 0, 0, 0));
        return;
    }
    turnLean = math::clamp(math::lerp(turnLean, turnLeanRate * chassisTurnLean, t), -5, 5);
    if (chassis) chassis->setLocalRotation(math::euler(verticalLean, turnLean, horizontalLean));
    if (shadow) shadow->setLocalRotation(math::euler(0, turnLean, 0));
    if (wheelsTransform) wheelsTransform->setLocalRotation(math::euler(0, turnLean, 0));
}

void PlayerCar::Wheels() {
    distanceX = world().deltaTime() * carSpeed * 36;
    const size_t n = std::min(wheelsTrans.size(), wheelAttachmentPoints.size());
    for (size_t i = 0; i < n; ++i) {
        if (engine::Transform* w = wheelsTrans[i].get())
            w->rotate(glm::normalize(wheelAttachmentPoints[i]), distanceX, engine::Space::Self);
    }
}

void PlayerCar::onCollisionEnter(const engine::Collision& collision) {
    if (crashed || !main || !collision.gameObject) return;
    if (!collision.gameObject->compareTag("TrafficCar")) return;
    // The traffic car stops where it is; its type lives in the traffic code, so go by name.
    for (const auto& c : collision.gameObject->components())
        if (c->typeName() == "TrafficCar") c->setEnabled(false);
    crashed = true;  // now, so a second contact in this same frame is ignored too
    contactPoint_ = collision.point;
    hitCar_.reset(collision.gameObject);
    startCoroutine(Crash());
}

engine::Task PlayerCar::Crash() {
    crashed = true;
    engine::Transform& root = transform();
    std::vector<engine::Ref<engine::Transform>> carPart;
    for (engine::Transform* c : root.children()) carPart.emplace_back(c);

    engine::Ref<engine::BoxCollider> myBoxCollider(gameObject().getComponent<engine::BoxCollider>());
    if (myBoxCollider) myBoxCollider->center.y += kCrashColliderLift;
    if (brakeFX) brakeFX->play();
    lifeCount -= 1;
    if (gameCtrl) gameCtrl->PlayerCrash();

    // The impact: most of the speed gone, sparks and bits where the cars met, a white flash
    // and a shake, and a cut to a view of the crash from above, so the camera never drives on
    // through the cars that stopped.
    carSpeed *= impactSpeedKeep;
    if (!crashEffect.empty()) world().instantiate(crashEffect, contactPoint_, engine::Quat(1, 0, 0, 0));
    if (guiCtrl) guiCtrl->CrashFlash();
    if (CameraControl* cam = chaseCamera(world())) {
        cam->Shake(kShakeAmplitude, kShakeSeconds);
        cam->ShowWreck(contactPoint_, lifeCount <= 0 ? 0.0f : kHiddenSeconds);
    }

    if (lifeCount <= 0) {
        // The wreck stays where it happened; the empty root skids on a few metres with the
        // driver's point.
        engine::Transform* driver = findTagged(root, "DriverPos");
        if (!driver)
            if (engine::GameObject* d = world().findWithTag("DriverPos")) driver = &d->transform();
        for (auto& part : carPart)
            if (part) part->setParent(nullptr, true);
        if (driver) {
            driver->setParent(&root, true);
            if (CameraControl* cam = chaseCamera(world())) cam->SetTargetCam2(driver);
        }
        co_await engine::NextFrame{};
        co_return;
    }

    if (engine::Transform* com = findByName(root, "CoM"))
        if (CameraControl* cam = chaseCamera(world())) cam->SetTargetCam2(com);
    for (auto& part : carPart)
        if (part) part->gameObject().setActive(false);
    co_await engine::WaitForSeconds{kHiddenSeconds};
    // The view cuts back to the road now: the car that was hit goes back to the pool under the
    // cut, rather than stand in the lane for the camera to drive through (unless the pool has
    // handed it out again meanwhile).
    if (engine::GameObject* hit = hitCar_.get()) {
        bool standing = true;
        for (const auto& c : hit->components())
            if (c->typeName() == "TrafficCar" && c->enabled()) standing = false;
        if (standing) hit->sendMessage("DisableCar", {}, engine::SendOptions::DontRequireReceiver);
    }
    hitCar_.reset();

    bool blink = true;
    int i = 0;
    co_await engine::WaitForSeconds{kBlinkStep};
    for (;;) {
        blink = !blink;
        for (auto& part : carPart)
            if (part) part->gameObject().setActive(blink);
        ++i;
        if (i >= kBlinkSteps) break;
        co_await engine::WaitForSeconds{kBlinkStep};
    }

    if (CameraControl* cam = chaseCamera(world())) cam->SetTargetCam2(&root);
    if (myBoxCollider) myBoxCollider->center.y -= kCrashColliderLift;
    crashed = false;
}

void PlayerCar::describe(engine::TypeBuilder<PlayerCar>& t) {
    t.field("carPrice", &PlayerCar::carPrice)
        .field("lifeCount", &PlayerCar::lifeCount, engine::atLeast(0))
        .field("carSpeed", &PlayerCar::carSpeed)
        .field("maxPos", &PlayerCar::maxPos)
        .field("speedUp", &PlayerCar::speedUp)
        .field("wheels", &PlayerCar::wheels)
        .field("wheelsTransform", &PlayerCar::wheelsTransform)
        .field("attachmentPointFrontLight", &PlayerCar::attachmentPointFrontLight)
        .field("chassis", &PlayerCar::chassis)
        .field("shadow", &PlayerCar::shadow)
        .field("chassisVerticalLean", &PlayerCar::chassisVerticalLean)
        .field("chassisHorizontalLean", &PlayerCar::chassisHorizontalLean)
        .field("chassisTurnLean", &PlayerCar::chassisTurnLean)
        .field("stopLightsL", &PlayerCar::stopLightsL)
        .field("stopLightsR", &PlayerCar::stopLightsR)
        .field("veryLowSpeed", &PlayerCar::veryLowSpeed)
        .field("maxSpeed", &PlayerCar::maxSpeed, engine::atLeast(0))
        .field("curHandling", &PlayerCar::curHandling)
        .field("curBraking", &PlayerCar::curBraking)
        .field("brakeClip", &PlayerCar::brakeClip, engine::checkClipName)
        .field("accelClip", &PlayerCar::accelClip, engine::checkClipName)
        .field("usedCamera", &PlayerCar::usedCamera)
        .field("cam2Distance", &PlayerCar::cam2Distance)
        .field("cam2Height", &PlayerCar::cam2Height)
        .field("crashEffect", &PlayerCar::crashEffect)
        .field("impactSpeedKeep", &PlayerCar::impactSpeedKeep)
        .field("wreckBraking", &PlayerCar::wreckBraking)
        .method("Crash", &PlayerCar::Crash);
}

ENGINE_COMPONENT(WheelAttachmentPoint)
ENGINE_COMPONENT(PlayerCar)

} // namespace game
