/*
 * Runs the crate, shell and fire button cycle of the tank mode. Driving through the crate reaches
 * GetSupply through Supply::PickedUp, which loads one shell, sends the crate ahead and lights the
 * button; OnBtnFire then launches a pooled or new shell and greys the button again. The shell
 * count and the shot delay together decide whether a press fires. A coroutine checks once a second
 * for a crate the player has passed.
 */
#include "game/modes/tank_mode.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace game {

namespace {
// Added to the crate's own position, not to the player's.
constexpr float kAheadMin = 200, kAheadMax = 250;
constexpr float kShotDelay = 2;
const engine::Vec3 kOffStage(0, 0, -100);         // where the warm-up shell explodes
const engine::Vec3 kShellEuler(90.75f, 0, 0);     // local up along +z, 0.75° down
} // namespace

void TankMode::awake() {
    LoadSkyBox();
    // An empty template name skips the warm-up shell.
    if (!selfDestructedAmmo.empty()) world().instantiate(selfDestructedAmmo, kOffStage, engine::Quat(1, 0, 0, 0));
}

void TankMode::start() {
    ApplyLook(1.5f);
    btnFire.reset(world().find("BtnFire"));
    if (btnFire)
        for (engine::Text* t : btnFire->getComponentsInChildren<engine::Text>(true))
            if (t->gameObject().name() == "Ammo") ammoCount.reset(t);
    if (engine::GameObject* cue = world().find("CrateCue")) crateCue.reset(cue->getComponent<engine::Text>());
    if (engine::GameObject* hole = world().find("CannonHole")) cannonHole.reset(&hole->transform());
    else engine::log::warning("MODE", "the player's car has no CannonHole; shells start at the car");

    // Set before SetFireButton, which prints the count on the button.
    availableAmmoCount = 0;
    SetFireButton(false);

    player.reset(world().findWithTag("Player"));
    supply.reset(world().instantiate(supplyPrefab, FirstPickupPosition(player.get()), engine::Quat(1, 0, 0, 0)));
    if (supply) {
        supply->transform().rotate(engine::Vec3(308, 270, 0));
        // The crate reports to the mode through this reference; while it is empty,
        // Supply::PickedUp does nothing.
        if (Supply* s = supply->getComponent<Supply>()) s->tankMode.reset(this);
    } else {
        engine::log::error("MODE", "supply crate template did not load: " + supplyPrefab);
    }
    startCoroutine(CheckSupplyAtBack());
}

void TankMode::update() {
    // The clamp ends the countdown at exactly 0, the value OnBtnFire compares with. A remainder
    // such as -0.01 would stay there, since only positive values are counted down, and would block
    // firing for good.
    if (shootDelay > 0) shootDelay = std::max(0.0f, shootDelay - world().deltaTime());
    // Toward the next crate while nothing is loaded: the player learns from the start where
    // shells come from.
    if (engine::Text* cue = crateCue.get()) {
        // The -1 stands for a missing crate or player and hides the cue just as a crate behind the
        // player does.
        const float ahead = supply && player ? supply->transform().position().z - player->transform().position().z : -1;
        const bool show = availableAmmoCount == 0 && ahead > 0;
        // Switched only when the state differs, so the object is not set active again on each
        // frame.
        if (cue->gameObject().activeSelf() != show) cue->gameObject().setActive(show);
        // The distance is cut, not rounded: 212.9 reads as 212.
        if (show) cue->text = "CRATE \u25b2 " + std::to_string(int(ahead)) + " m";
    }
}

void TankMode::SetFireButton(bool usable) {
    if (!btnFire) return;
    // Shown from the start: greyed with its shell count at 0 until a crate loads one.
    if (auto* image = btnFire->getComponent<engine::Image>()) {
        image->setEnabled(true);
        image->color = usable ? engine::Color{1, 1, 1, 1} : engine::Color{0.45f, 0.45f, 0.45f, 0.6f};
    }
    // Only the button component is switched off; the image and the count stay visible.
    if (auto* button = btnFire->getComponent<engine::Button>()) button->setEnabled(usable);
    if (engine::Text* count = ammoCount.get()) {
        count->setEnabled(true);
        count->text = std::to_string(availableAmmoCount);
    }
}

void TankMode::OnBtnFire() {
    // Both tests are needed: a crate taken within two seconds of a shot lights the button while
    // the delay still runs, and the press must wait for it.
    if (shootDelay != 0 || availableAmmoCount <= 0) return;
    engine::Transform* muzzle = cannonHole.get();
    if (!muzzle && player) muzzle = &player->transform();

    engine::GameObject* shell = nullptr;
    // An inactive shell in the pool is free for reuse; empty references are passed over. The pool
    // grows only when no free shell is found.
    for (auto& pooled : ammoPool) {
        if (pooled && !pooled->activeSelf()) { shell = pooled.get(); break; }
    }
    if (shell) {
        // Placed and aimed before it is activated, so the shell does not appear where its last
        // flight ended.
        if (muzzle) shell->transform().setPosition(muzzle->position());
        shell->transform().setEulerAngles(kShellEuler);
        shell->setActive(true);
    } else {
        shell = world().instantiate(ammoPrefab, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        if (!shell) {
            engine::log::error("MODE", "shell template did not load: " + ammoPrefab);
            // Leaves before the delay and the count change, so a failed load costs the player no
            // shell.
            return;
        }
        // Rides on the muzzle until its first frame, then leaves it as a free object.
        if (muzzle) {
            shell->transform().setParent(muzzle, true);
            shell->transform().setLocalPosition(engine::Vec3(0));
        }
        shell->transform().setEulerAngles(kShellEuler);
        ammoPool.emplace_back(shell);
    }
    shootDelay = kShotDelay;
    // Lowered before SetFireButton so that the label shows the new count.
    availableAmmoCount -= 1;
    SetFireButton(false);
}

void TankMode::GetSupply() {
    availableAmmoCount = 1;
    // The crate moves on at once, so the next one is already ahead when the button lights up.
    TranslateSupplyForward();
    SetFireButton(true);
}

void TankMode::TranslateSupplyForward() {
    if (supply) MovePickupAhead(supply->transform(), kAheadMin, kAheadMax);
}

engine::Task TankMode::CheckSupplyAtBack() {
    // Has no exit of its own; it repeats for as long as the coroutine is kept running.
    for (;;) {
        co_await engine::WaitForSeconds{1.0f};
        if (PlayerPassedPickup(player.get(), supply.get())) TranslateSupplyForward();
    }
}

void TankMode::describe(engine::TypeBuilder<TankMode>& t) {
    t.base<ModeLook>()
     .field("ammoPrefab", &TankMode::ammoPrefab)
     .field("supplyPrefab", &TankMode::supplyPrefab)
     .field("selfDestructedAmmo", &TankMode::selfDestructedAmmo)
     .method("OnBtnFire", &TankMode::OnBtnFire)
     .method("GetSupply", &TankMode::GetSupply)
     .method("CheckSupplyAtBack", &TankMode::CheckSupplyAtBack);
}

void Supply::PickedUp() {
    if (tankMode) tankMode->GetSupply();
}

void Supply::describe(engine::TypeBuilder<Supply>& t) { t.base<SpinningPickup>(); }

ENGINE_COMPONENT(TankMode)
ENGINE_COMPONENT(Supply)

} // namespace game
