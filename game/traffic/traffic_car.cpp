/*
 * Runs a pooled traffic car and a pair of alternating lamps. A car moves along z in update, and
 * lateUpdate then undoes the sideways shift and turning that contacts gave it. Being on the road
 * is the component's enabled state: EnableCar and DisableCar switch it together with the body,
 * colliders and children, and onEnable resets what belongs to one stay. Trigger events track the
 * player beside the car, report a close pass once per stay and can delay the car's removal until
 * the player is out.
 */
#include "game/traffic/traffic_car.h"

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/race/game_controller2.h"
#include "game/race/scores.h"

namespace game {

namespace {
constexpr float kFellOffY = -2.0f;
constexpr float kLightFlashSeconds = 1.0f;
// At speed 10 this turns a wheel 1000 degrees per second.
constexpr float kWheelDegreesPerUnit = 100.0f;
}

void TrafficCar::awake() {
    // Drawn once per instance: a base speed of 10 gives a cruising speed from 9 to 13. It must
    // come before onEnable, which copies initSpeed into speed.
    initSpeed = engine::Random::range(speed - 1.0f, speed + 3.0f);
    myTransform.reset(&transform());
    initRotation = transform().rotation();
    body_.reset(gameObject().getComponent<engine::Rigidbody>());
    boxcol.clear();
    for (engine::BoxCollider* c : gameObject().getComponents<engine::BoxCollider>()) boxcol.emplace_back(c);
    childs.clear();
    for (engine::Transform* c : transform().children()) childs.emplace_back(&c->gameObject());
    wheelsTransform.clear();
    // A missing wheel is kept as an empty entry, which update skips.
    for (auto& w : wheels) wheelsTransform.emplace_back(w ? &w->transform() : nullptr);
}

// The mode is read once here; without a tagged controller gameMode keeps its default of 0.
void TrafficCar::start() {
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* ctrl = main->getComponent<GameController2>()) gameMode = ctrl->curGameMode;
}

void TrafficCar::onEnable() {
    if (changeColor && !color.empty()) {
        // One draw for the whole car, so all its parts get the same colour.
        const engine::Color paint = color[size_t(engine::Random::range(0, int(color.size())))];
        for (auto& part : colorableParts) {
            if (!part) continue;
            if (auto* r = part->gameObject().getComponent<engine::MeshRenderer>()) r->setColor("_MainColor", paint);
        }
    }
    overtaked = false;
    overdrawed = false;
    // Drops any slower speed set by SetSpeed during the previous stay.
    speed = initSpeed;
    // Colliders switched off while overlapping send no leave: start each stay afresh.
    playerBeside_ = false;
    leaveOncePassed_ = false;
}

void TrafficCar::update() {
    const float dt = world().deltaTime();
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    // Clamped step: at very high speed (or a long frame) a car advances one unit per frame, so
    // it cannot tunnel through the car ahead.
    p.z += direction * engine::math::clamp(dt * speed, 0.0f, 1.0f);
    t.setPosition(p);
    if (wheelsTransform.empty() || wheelDirection == engine::Vec3(0)) return;  // no axis to spin about
    // One turn for all wheels, applied about each wheel's own axis.
    const engine::Quat spin = engine::math::angleAxis(dt * speed * kWheelDegreesPerUnit, wheelDirection);
    for (auto& w : wheelsTransform)
        if (w) w->setLocalRotation(w->localRotation() * spin);
}

// Only x and the rotation are held; y is left to physics, which is how a car can fall below the
// limit and be taken off. posX is 0 until SetRoadLine runs, so a car that skips that call is
// pulled to x = 0.
void TrafficCar::lateUpdate() {
    engine::Transform& t = transform();
    if (t.position().y < kFellOffY) DisableCar();
    if (t.rotation() != initRotation) t.setRotation(initRotation);
    engine::Vec3 p = t.position();
    if (p.x != posX) {
        p.x = posX;
        t.setPosition(p);
    }
}

void TrafficCar::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("TrafficCar")) return;
    auto* other = collision.gameObject->getComponent<TrafficCar>();
    // Both cars may get this event. The first to handle it marks itself and leaves; the second
    // sees the mark and stays, so a touch removes one car, not two.
    if (other && other->overdrawed) return;
    overdrawed = true;
    DisableCar();
}

void TrafficCar::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) playerBeside_ = true;
}

void TrafficCar::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    playerBeside_ = false;
    if (!overtaked) {
        overtaked = true;
        if (Scores* scores = Scores::Instance.get()) {
            // Written before the message goes out, so it already holds the place of this pass when
            // CloseOvertake is handled.
            scores->closePassAt = transform().position();
            scores->gameObject().sendMessage("CloseOvertake");
        }
    }
    // Carries out the removal that HoldWhilePassed put off; the enabled test passes over a car
    // that has left in the meantime.
    if (leaveOncePassed_ && enabled()) DisableCar();
}

// True tells the caller to leave the car on the road, as it will remove itself in onTriggerExit.
// False means nothing holds it back. SeenAgain cancels the pending removal.
bool TrafficCar::HoldWhilePassed() {
    if (!enabled() || !playerBeside_) return false;
    leaveOncePassed_ = true;
    return true;
}

// Call this after placing the car: it takes the current x as the lane that lateUpdate holds.
// Direction is a sign on world z, independent of the model's heading, so the two are set together.
void TrafficCar::SetRoadLine(RoadLine _roadLine) {
    roadLine = _roadLine;
    if (_roadLine == RoadLine::Right) {
        initRotation = engine::math::euler(0, 180, 0);
        direction = 1;
    } else if (_roadLine == RoadLine::Left) {
        initRotation = engine::math::euler(0, 0, 0);
        direction = -1;
    }
    transform().setRotation(initRotation);
    posX = transform().position().x;
}

// The game object itself stays active, so the car can be reused through EnableCar. The body turns
// kinematic so that gravity does not pull it down while its colliders are off.
void TrafficCar::DisableCar() {
    setEnabled(false);
    if (body_) body_->isKinematic = true;
    for (auto& c : boxcol) if (c) c->setEnabled(false);
    for (auto& c : childs) if (c) c->setActive(false);
}

void TrafficCar::EnableCar() {
    if (body_) body_->isKinematic = false;
    setEnabled(true);
    for (auto& c : boxcol) if (c) c->setEnabled(true);
    // Covers the direct children found in awake; any added later are not switched here or in
    // DisableCar.
    for (auto& c : childs) if (c) c->setActive(true);
}

// The new speed lasts until the next onEnable. Night mode skips the flash, because LightsOn ends
// by switching the lights off.
void TrafficCar::SetSpeed(float _speed) {
    speed = _speed;
    if (lights && gameMode != Constants::NIGHT_MODE) startCoroutine(LightsOn());
}

// Needs lights to be set, which SetSpeed checks. They are tested again after the wait because the
// object may be gone by then.
engine::Task TrafficCar::LightsOn() {
    lights->setActive(true);
    co_await engine::WaitForSeconds{kLightFlashSeconds};
    if (lights) lights->setActive(false);
}

// Working state such as initSpeed, posX and wheelsTransform is not registered; awake and
// SetRoadLine fill it.
void TrafficCar::describe(engine::TypeBuilder<TrafficCar>& t) {
    t.field("color", &TrafficCar::color)
        .field("colorableParts", &TrafficCar::colorableParts)
        .field("changeColor", &TrafficCar::changeColor)
        .field("lights", &TrafficCar::lights)
        .field("shadow", &TrafficCar::shadow)
        .field("speed", &TrafficCar::speed)
        .field("roadLine", &TrafficCar::roadLine)
        .field("wheels", &TrafficCar::wheels)
        .field("wheelDirection", &TrafficCar::wheelDirection)
        .field("direction", &TrafficCar::direction)
        .method("DisableCar", &TrafficCar::DisableCar)
        .method("EnableCar", &TrafficCar::EnableCar)
        .method("SetSpeed", &TrafficCar::SetSpeed)
        .method("LightsOn", &TrafficCar::LightsOn);
}

// Time counts down from delay to 0. With a delay of 0.5 red shows from 0.5 to 0.25 and blue below
// that. The frame that passes 0 only restarts the count and leaves the lamps as they were; the
// overshoot is dropped, so a cycle lasts slightly longer than delay.
void police_lights::update() {
    time -= world().deltaTime();
    if (time < 0) {
        time = delay;
        return;
    }
    const bool blue = time < delay * 0.5f;
    if (blueLight) blueLight->setActive(blue);
    if (redLight) redLight->setActive(!blue);
}

void police_lights::describe(engine::TypeBuilder<police_lights>& t) {
    t.field("blueLight", &police_lights::blueLight)
        .field("redLight", &police_lights::redLight)
        .field("delay", &police_lights::delay)
        .field("time", &police_lights::time);
}

ENGINE_COMPONENT(TrafficCar)
ENGINE_COMPONENT(police_lights)

} // namespace game
