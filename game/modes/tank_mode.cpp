#include "game/modes/tank_mode.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kFirstCrateMin = 350, kFirstCrateMax = 450;
constexpr float kAheadMin = 200, kAheadMax = 250;
constexpr float kPassedMargin = 5;
constexpr float kShotDelay = 2;
constexpr float kPickupLock = 5;
const engine::Vec3 kOffStage(0, 0, -100);         // where the warm-up shell explodes
const engine::Vec3 kShellEuler(90.75f, 0, 0);     // local up along +z, 0.75° down
} // namespace

void TankMode::awake() {
    LoadSkyBox();
    if (!selfDestructedAmmo.empty()) world().instantiate(selfDestructedAmmo, kOffStage, engine::Quat(1, 0, 0, 0));
}

void TankMode::start() {
    ApplyLook(1.5f);
    btnFire.reset(world().find("BtnFire"));
    if (engine::GameObject* hole = world().find("CannonHole")) cannonHole.reset(&hole->transform());
    else engine::log::warning("MODE", "the player's car has no CannonHole; shells start at the car");

    availableAmmoCount = 0;
    SetFireButton(false);

    player.reset(world().findWithTag("Player"));
    const engine::Vec3 base = player ? player->transform().position() : engine::Vec3(0);
    supply.reset(world().instantiate(supplyPrefab,
                                     {0, base.y + 0.5f, base.z + engine::Random::range(kFirstCrateMin, kFirstCrateMax)},
                                     engine::Quat(1, 0, 0, 0)));
    if (supply) {
        supply->transform().rotate(engine::Vec3(308, 270, 0));
        if (Supply* s = supply->getComponent<Supply>()) s->tankMode.reset(this);
    } else {
        engine::log::error("MODE", "supply crate template did not load: " + supplyPrefab);
    }
    startCoroutine(CheckSupplyAtBack());
}

void TankMode::update() {
    if (shootDelay > 0) shootDelay = std::max(0.0f, shootDelay - world().deltaTime());
}

void TankMode::SetFireButton(bool usable) {
    if (!btnFire) return;
    if (auto* image = btnFire->getComponent<engine::Image>()) image->setEnabled(usable);
    if (auto* button = btnFire->getComponent<engine::Button>()) button->setEnabled(usable);
    // Its caption goes with it: the button is hidden while nothing is loaded.
    for (engine::Text* caption : btnFire->getComponentsInChildren<engine::Text>(true)) caption->setEnabled(usable);
}

void TankMode::OnBtnFire() {
    if (shootDelay != 0 || availableAmmoCount <= 0) return;
    engine::Transform* muzzle = cannonHole.get();
    if (!muzzle && player) muzzle = &player->transform();

    engine::GameObject* shell = nullptr;
    for (auto& pooled : ammoPool) {
        if (pooled && !pooled->activeSelf()) { shell = pooled.get(); break; }
    }
    if (shell) {
        if (muzzle) shell->transform().setPosition(muzzle->position());
        shell->transform().setEulerAngles(kShellEuler);
        shell->setActive(true);
    } else {
        shell = world().instantiate(ammoPrefab, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        if (!shell) {
            engine::log::error("MODE", "shell template did not load: " + ammoPrefab);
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
    availableAmmoCount -= 1;
    SetFireButton(false);
}

void TankMode::GetSupply() {
    availableAmmoCount = 1;
    TranslateSupplyForward();
    SetFireButton(true);
}

void TankMode::TranslateSupplyForward() {
    if (supply) MovePickupAhead(supply->transform(), kAheadMin, kAheadMax);
}

engine::Task TankMode::CheckSupplyAtBack() {
    for (;;) {
        co_await engine::WaitForSeconds{1.0f};
        if (player && supply &&
            player->transform().position().z > supply->transform().position().z + kPassedMargin)
            TranslateSupplyForward();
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

void Supply::start() { myTrans.reset(&transform()); }

void Supply::update() {
    if (myTrans) myTrans->rotate(direction, world().deltaTime() * speed, engine::Space::World);
}

void Supply::onTriggerEnter(engine::Collider& other) {
    if (triggered || !other.gameObject().compareTag("Player")) return;
    triggered = true;
    startCoroutine(Untriggered());
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
    if (tankMode) tankMode->GetSupply();
}

engine::Task Supply::Untriggered() {
    co_await engine::WaitForSeconds{kPickupLock};
    triggered = false;
}

void Supply::describe(engine::TypeBuilder<Supply>& t) {
    t.field("speed", &Supply::speed)
     .field("direction", &Supply::direction)
     .method("Untriggered", &Supply::Untriggered);
}

ENGINE_COMPONENT(TankMode)
ENGINE_COMPONENT(Supply)

} // namespace game
