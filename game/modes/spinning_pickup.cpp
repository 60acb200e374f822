/*
 * Turns a pickup about its axis and turns the player's entry into its trigger into one call of
 * PickedUp, which the derived class fills in. The flag `triggered` links the two halves: the
 * trigger handler sets it, and a coroutine clears it after the lock time.
 */
#include "game/modes/spinning_pickup.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
constexpr float kPickupLock = 5;  // seconds
} // namespace

void SpinningPickup::start() { myTrans.reset(&transform()); }

void SpinningPickup::update() {
    // Scaled by the frame's time, so the spin is independent of the frame rate: at 90 degrees per
    // second a 0.02 s frame turns it 1.8 degrees.
    if (myTrans) myTrans->rotate(direction, world().deltaTime() * speed, engine::Space::World);
}

void SpinningPickup::onTriggerEnter(engine::Collider& other) {
    if (triggered || !other.gameObject().compareTag("Player")) return;
    triggered = true;
    startCoroutine(Untriggered());
    // The sound is optional; without an audio source the pickup still counts.
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) {
        // The chime is an effect: it plays at the player's sound volume (0.9 when never set).
        sound->setVolume(engine::Prefs::getFloat(prefkeys::SoundVolume, 0.9f));
        sound->play();
    }
    PickedUp();
}

engine::Task SpinningPickup::Untriggered() {
    co_await engine::WaitForSeconds{kPickupLock};
    triggered = false;
}

void SpinningPickup::describe(engine::TypeBuilder<SpinningPickup>& t) {
    t.field("speed", &SpinningPickup::speed)
     .field("direction", &SpinningPickup::direction)
     .method("Untriggered", &SpinningPickup::Untriggered);
}

} // namespace game
