#pragma once
// The tank mode (mode 5): a supply crate on the road loads one shell, the fire button sends it
// down the road, and a shell that hits a traffic car sends the car back to the pool.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/modes/mode_look.h"
#include "game/modes/spinning_pickup.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class TankMode : public ModeLook {
public:
    engine::Ref<engine::GameObject> btnFire;     // "BtnFire"
    engine::Ref<engine::Text> ammoCount;         // "Ammo" on the fire button: shells loaded
    engine::Ref<engine::Text> crateCue;          // "CrateCue": how far ahead the next crate is
    std::string ammoPrefab;                      // shell template
    std::string supplyPrefab;                    // crate template
    std::string selfDestructedAmmo;              // optional: a shell that explodes on creation
    engine::Ref<engine::Transform> cannonHole;   // "CannonHole" on the tank
    float shootDelay = 0;                        // seconds until the next shot is allowed
    int availableAmmoCount = 0;                  // 0 or 1
    std::vector<engine::Ref<engine::GameObject>> ammoPool;
    engine::Ref<engine::GameObject> supply;
    engine::Ref<engine::GameObject> player;

    void awake() override;
    void start() override;
    void update() override;

    void OnBtnFire();
    // The crate's pickup: one shell loaded (never more), the crate sent ahead.
    void GetSupply();
    void TranslateSupplyForward();
    engine::Task CheckSupplyAtBack();

    static void describe(engine::TypeBuilder<TankMode>& t);

private:
    void SetFireButton(bool usable);
};

// On the crate: spins, and loads a shell when the player drives through it.
class Supply : public SpinningPickup {
public:
    engine::Ref<TankMode> tankMode;      // set by the mode when it places the crate

    static void describe(engine::TypeBuilder<Supply>& t);

protected:
    void PickedUp() override;
};

} // namespace game
