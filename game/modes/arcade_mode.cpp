/*
 * Counts fuel down with game time and shows what is left on a gauge. ArcadeMode::update() writes
 * the remaining fraction into the indicator's local x scale, and Arcade::lateUpdate() reads that
 * scale back to set the bar's anchor and colour, so the scale is the link between the two. Refills
 * come from Fuel, which calls GetFuel() on the mode that start() stored in it. A coroutine moves
 * on a barrel the player has missed.
 */
#include "game/modes/arcade_mode.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/race/game_controller2.h"

#include <algorithm>

namespace game {

namespace {
// Both ranges are added to the barrel's own z, not the player's. A barrel at z 1000 moves to
// 1200-1250 when passed and to 1400-1500 when picked up.
constexpr float kPassedMin = 200, kPassedMax = 250;     // after driving past it
constexpr float kPickedMin = 400, kPickedMax = 500;     // after a pickup

// The HUD object starts with its gauge component disabled, so it may not be found by name if a
// scene keeps it inactive as well: look among every object then.
engine::GameObject* findArcadeGui(engine::World& world) {
    if (engine::GameObject* gui = world.find("ArcadeGui")) return gui;
    // The fallback accepts an object only if it also carries Arcade. The lookup by name above does
    // not check that, so start() tests for the component itself.
    for (auto& object : world.objects())
        if (object->name() == "ArcadeGui" && object->getComponent<Arcade>()) return object.get();
    return nullptr;
}
} // namespace

void ArcadeMode::awake() {
    // The sky has to be loaded before start() calls ApplyLook(), which reads the result. The
    // barrel is created at the origin, and start() gives it its real place.
    LoadSkyBox();
    barrel.reset(world().instantiate(barrelPrefabName, engine::Vec3(0), engine::Quat(1, 0, 0, 0)));
    if (!barrel) engine::log::error("MODE", "fuel barrel template did not load: " + barrelPrefabName);
}

void ArcadeMode::start() {
    gameCtrl.reset(FindGameController(world()));
    ApplyLook(1.5f);

    if (engine::GameObject* gui = findArcadeGui(world())) {
        arcadeGui.reset(gui);
        gui->setActive(true);
        arcade.reset(gui->getComponent<Arcade>());
    }
    if (arcade) {
        arcade->setEnabled(true);
        if (arcade->indicator) indicatorTransform.reset(&arcade->indicator->transform());
    } else {
        engine::log::warning("MODE", "no ArcadeGui with its gauge in the scene");
    }
    if (indicatorTransform) indicatorTransformlocalScale = indicatorTransform->localScale();

    curTime = time;
    time2 = 1;

    player.reset(world().findWithTag("Player"));
    if (barrel) {
        barrel->transform().setPosition(FirstPickupPosition(player.get()));
        barrel->transform().rotate(engine::Vec3(290, 270, 90));
        // Without this back reference PickedUp() does nothing, and driving through the barrel
        // would not refill the tank.
        if (Fuel* fuel = barrel->getComponent<Fuel>()) fuel->arcadeMode.reset(this);
    }
    startCoroutine(CheckBarrelAtBack());
}

void ArcadeMode::update() {
    if (curTime > 0) {
        // With time at 60 and 15 seconds left, time2 is 0.25. A tank size of zero or less gives 0
        // instead of a division by zero.
        curTime -= world().deltaTime();
        // The last frame takes the tank below zero; the bar stops at empty instead of flipping.
        time2 = time > 0 ? std::clamp(curTime / time, 0.0f, 1.0f) : 0.0f;
        if (indicatorTransform) {
            // The scale is read afresh each frame so that only x is replaced and the current y and
            // z are kept.
            indicatorTransformlocalScale = indicatorTransform->localScale();
            indicatorTransformlocalScale.x = time2;
            indicatorTransform->setLocalScale(indicatorTransformlocalScale);
        }
    } else if (gameCtrl && !gameCtrl->isGameOver) {
        // Every frame until the run is over; the pay-out happens only once.
        gameCtrl->gameObject().sendMessage("EndedFuel");
    }
}

void ArcadeMode::GetFuel() {
    // The refill sets the tank to full and does not add to it: with 40 of 60 seconds left, a
    // pickup gives 60, not 100.
    curTime = time;
    TranslateBarrelForward(false);
}

void ArcadeMode::TranslateBarrelForward(bool faster) {
    if (!barrel) return;
    if (faster) MovePickupAhead(barrel->transform(), kPassedMin, kPassedMax);
    else MovePickupAhead(barrel->transform(), kPickedMin, kPickedMax);
}

engine::Task ArcadeMode::CheckBarrelAtBack() {
    for (;;) {
        // Checking once a second means a missed barrel may stay behind the player for about that
        // long before it moves.
        co_await engine::WaitForSeconds{1.0f};
        if (PlayerPassedPickup(player.get(), barrel.get())) TranslateBarrelForward(true);
    }
}

void ArcadeMode::describe(engine::TypeBuilder<ArcadeMode>& t) {
    t.base<ModeLook>()
     .field("barrelPrefabName", &ArcadeMode::barrelPrefabName)
     .field("time", &ArcadeMode::time)
     .method("GetFuel", &ArcadeMode::GetFuel)
     .method("CheckBarrelAtBack", &ArcadeMode::CheckBarrelAtBack);
}

void Fuel::PickedUp() {
    if (arcadeMode) arcadeMode->GetFuel();
}

void Fuel::describe(engine::TypeBuilder<Fuel>& t) { t.base<SpinningPickup>(); }

void Arcade::start() {
    if (frame) frame->setActive(true);
    if (indicator) indicator->setActive(true);
}

void Arcade::lateUpdate() {
    engine::GameObject* bar = indicator.get();
    if (!bar) return;
    // The bar's width comes from its anchors: with anchorMin.x at 0.1 and half a tank, anchorMax.x
    // becomes 0.6. The low colour needs a fraction strictly below lowFraction, so exactly 0.25
    // still shows barColor by default.
    const float fraction = std::clamp(bar->transform().localScale().x, 0.0f, 1.0f);
    if (auto* rect = bar->getComponent<engine::RectTransform>()) rect->anchorMax.x = rect->anchorMin.x + fraction;
    if (auto* image = bar->getComponent<engine::Image>()) image->color = fraction < lowFraction ? lowColor : barColor;
}

void Arcade::describe(engine::TypeBuilder<Arcade>& t) {
    t.field("frame", &Arcade::frame)
     .field("indicator", &Arcade::indicator)
     .field("barColor", &Arcade::barColor)
     .field("lowColor", &Arcade::lowColor)
     .field("lowFraction", &Arcade::lowFraction);
}

ENGINE_COMPONENT(ArcadeMode)
ENGINE_COMPONENT(Fuel)
ENGINE_COMPONENT(Arcade)

} // namespace game
