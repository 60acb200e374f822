/*
 * Flies a pooled shell, ends its flight by timer or by a hit on traffic, and animates the
 * explosion. A shell is returned by deactivating it, and onEnable() refills its timer for the next
 * shot. The explosion is a separate object made by SpawnExplosion(), so it carries on after the
 * shell is switched off and is destroyed on its own delay. ExplosionEffect takes its starting
 * light, colour and chunk directions in start() and derives each later frame from them.
 */
#include "game/modes/bullet.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/scores.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kFlightTime = 2;
const engine::Vec3 kOffStage(0, 0, -100);
} // namespace

void Bullet::awake() {
    // Despite its name the flag does not end the shell: it only makes one extra explosion at the
    // off-stage point, with the usual sound and delayed removal.
    if (selfDestruct) SpawnExplosion(kOffStage);
}

void Bullet::start() {
    myTransform.reset(&transform());
    // A new shell is created on the muzzle; from its first frame it flies on its own.
    transform().setParent(nullptr, true);
}

// The reset belongs here because a reused shell returns with its old timer; one that had run out
// would be switched off again in its first update.
void Bullet::onEnable() { lifeTime = kFlightTime; }

void Bullet::update() {
    const float dt = world().deltaTime();
    engine::Transform& t = transform();
    // At the default speed of 80, two seconds of flight cover about 160 units.
    t.setPosition(t.position() + t.up() * (speed * dt));
    lifeTime -= dt;
    if (lifeTime < 0) gameObject().setActive(false);  // back to the pool
}

void Bullet::onCollisionEnter(const engine::Collision& collision) {
    if (!gameObject().activeSelf()) return;  // already spent on another car this frame
    // Contact with anything but a traffic car is ignored here, and the shell keeps its remaining
    // flight time.
    if (!collision.gameObject || !collision.gameObject->compareTag("TrafficCar")) return;
    collision.gameObject->sendMessage("DisableCar");
    // Going inactive is what makes the check at the top reject a second contact, so one shell
    // counts one kill.
    gameObject().setActive(false);
    SpawnExplosion(transform().position());
    if (Scores* scores = Scores::Instance.get()) scores->CalcDestroyedTraffic();
}

void Bullet::SpawnExplosion(const engine::Vec3& position) {
    if (prefabExplosion.empty()) return;
    engine::GameObject* boom = world().instantiate(prefabExplosion, position, engine::Quat(1, 0, 0, 0));
    if (!boom) {
        engine::log::error("MODE", "explosion template did not load: " + prefabExplosion);
        return;
    }
    if (!soundFXClip.empty()) {
        auto* source = boom->addComponent<engine::AudioSource>();
        source->clip = soundFXClip;
        // An effect like the others: at the player's sound volume (0.9 when never set).
        source->volume = engine::Prefs::getFloat(prefkeys::SoundVolume, 0.9f);
        source->play();
    }
    // The delay has to outlast both the effect and the sound, since the audio source sits on this
    // object. The default 10 seconds leaves ample room after a 0.8 second effect.
    world().destroy(boom, explosionLife);
}

void Bullet::describe(engine::TypeBuilder<Bullet>& t) {
    t.field("speed", &Bullet::speed)
     .field("lifeTime", &Bullet::lifeTime)
     .field("selfDestruct", &Bullet::selfDestruct)
     .field("prefabExplosion", &Bullet::prefabExplosion)
     .field("explosionLife", &Bullet::explosionLife)
     .field("soundFXClip", &Bullet::soundFXClip, engine::checkClipName);
}

void ExplosionEffect::start() {
    if (flashLight)
        if (auto* light = flashLight->getComponent<engine::Light>()) lightIntensity_ = light->intensity;
    if (fireball)
        if (auto* r = fireball->gameObject().getComponent<engine::MeshRenderer>()) fireColor_ = r->material().color;
    // Each chunk flies out along the line from the centre to where it sits, a little upwards.
    velocities_.clear();
    for (auto& piece : debris) {
        // An unset entry still gets a velocity, which keeps velocities_ and debris matched by
        // index. A chunk at (1, 0, 0) gets the direction (0.86, 0.51, 0), or about (7.7, 4.6, 0)
        // at speed 9.
        engine::Vec3 dir = piece ? piece->localPosition() : engine::Vec3(0, 1, 0);
        if (glm::length(dir) < 1e-4f) dir = engine::Vec3(0, 1, 0);
        dir = glm::normalize(dir + engine::Vec3(0, 0.6f, 0));
        velocities_.push_back(dir * debrisSpeed);
    }
    if (fireball) fireball->setLocalScale(engine::Vec3(startScale));
}

void ExplosionEffect::update() {
    if (age_ > duration) return;
    const float dt = world().deltaTime();
    age_ += dt;
    const float k = std::clamp(age_ / duration, 0.0f, 1.0f);
    // Halfway through, k = 0.5 gives grow = 0.75, so the default fireball is already at 0.5 + 5.5
    // * 0.75 = 4.625 of its final 6.
    const float grow = 1 - (1 - k) * (1 - k);  // fast at first, then settling

    if (fireball) {
        fireball->setLocalScale(engine::Vec3(startScale + (endScale - startScale) * grow));
        if (auto* r = fireball->gameObject().getComponent<engine::MeshRenderer>()) {
            // Each frame starts from the colour saved in start(); fading the current colour
            // instead would compound the factors and darken it too soon.
            engine::Color c = fireColor_;
            c.g *= 1 - 0.6f * k;   // from yellow-orange to a dull red
            c.b *= 1 - k;
            c.a = fireColor_.a * (1 - k);
            r->setColor("_Color", c);
        }
    }
    if (flashLight)
        if (auto* light = flashLight->getComponent<engine::Light>()) light->intensity = lightIntensity_ * (1 - k) * (1 - k);
    for (size_t i = 0; i < debris.size() && i < velocities_.size(); ++i) {
        if (!debris[i]) continue;
        // Gravity is taken off the velocity before the move. Over the default 0.8 seconds a chunk
        // loses 14 * 0.8 = 11.2 units per second of upward speed, so one that left at 4.6 ends up
        // falling.
        velocities_[i].y -= gravity * dt;
        debris[i]->setLocalPosition(debris[i]->localPosition() + velocities_[i] * dt);
        debris[i]->rotate(engine::Vec3(400 * dt, 250 * dt, 0));
    }
    // Reached on the one frame where age_ crosses duration; from the next frame on, the check at
    // the top returns early.
    if (age_ > duration) {
        // Burnt out: nothing left to draw or light until the object is removed.
        for (engine::Transform* child : transform().children()) child->gameObject().setActive(false);
    }
}

void ExplosionEffect::describe(engine::TypeBuilder<ExplosionEffect>& t) {
    t.field("duration", &ExplosionEffect::duration)
     .field("startScale", &ExplosionEffect::startScale)
     .field("endScale", &ExplosionEffect::endScale)
     .field("fireball", &ExplosionEffect::fireball)
     .field("flashLight", &ExplosionEffect::flashLight)
     .field("debris", &ExplosionEffect::debris)
     .field("debrisSpeed", &ExplosionEffect::debrisSpeed)
     .field("gravity", &ExplosionEffect::gravity);
}

ENGINE_COMPONENT(Bullet)
ENGINE_COMPONENT(ExplosionEffect)

} // namespace game
