/*
 * Gives four modes their sky and light and adds what sets each apart: rain swaps city blocks and
 * starts its effects, night hangs headlights on the player's car, retro puts a grey-tone effect on
 * the camera, and the free ride adds nothing. All load the sky on awake and apply it later, from
 * start or from a coroutine begun there. Objects they depend on are looked up by tag or type, and
 * a missing one drops only the extra that needs it.
 */
#include "game/modes/weather_modes.h"

#include "engine/core/log.h"
#include "engine/render/greyscale_effect.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/modes/rain.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "game/traffic/city_builder.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kDayAmbient = 1.5f;
constexpr float kRainAmbient = 0.75f;
constexpr float kNightAmbient = 0.35f;
constexpr float kHeadlightDelay = 0.1f;
} // namespace

// --- Free ride ---------------------------------------------------------------------------

void FreeRideMode::awake() { LoadSkyBox(); }
void FreeRideMode::start() { ApplyLook(kDayAmbient); }

void FreeRideMode::describe(engine::TypeBuilder<FreeRideMode>& t) { t.base<ModeLook>(); }

// --- Rain --------------------------------------------------------------------------------

void RainMode::awake() { LoadSkyBox(); }

void RainMode::start() {
    ApplyLook(kRainAmbient);

    GameController2* gameCtrl = FindGameController(world());
    // Only the city level has its blocks swapped; the rain effects further down start on other
    // levels too.
    if (gameCtrl && gameCtrl->curGameLevel == Constants::CITY_LEVEL) {
        engine::GameObject* builderObject = world().findWithTag("CityBuilder");
        CityBuilder* builder = builderObject ? builderObject->getComponent<CityBuilder>() : nullptr;
        if (builder) {
            // Step by step over the builder's first table. A step that either table cannot fill
            // with a real block keeps the dry block rather than reading or writing past an end.
            const int blocks = int(builder->cityBlock.size());
            // The builder's first table sets the number of steps, so surplus entries in the rain
            // tables are ignored.
            const size_t steps = builder->cityBlock1Num.size();
            size_t skipped = 0;
            for (size_t i = 0; i < steps; ++i) {
                // All three other tables must reach this step. With 10 builder steps and rain
                // tables of 8, steps 8 and 9 are skipped and counted.
                const bool have = i < cityBlock1Num.size() && i < cityBlock2Num.size() && i < builder->cityBlock2Num.size();
                // The entries are indices into the builder's blocks: with 12 blocks, 0 to 11 are
                // accepted, while -1 or 12 is refused.
                const bool valid = have && cityBlock1Num[i] >= 0 && cityBlock1Num[i] < blocks &&
                                   cityBlock2Num[i] >= 0 && cityBlock2Num[i] < blocks;
                if (!valid) { ++skipped; continue; }
                // Both entries of a step are replaced together or not at all, so a wet block is
                // not paired with a dry one through a bad entry.
                builder->cityBlock1Num[i] = cityBlock1Num[i];
                builder->cityBlock2Num[i] = cityBlock2Num[i];
            }
            if (skipped)
                engine::log::warning("MODE", "rain tables do not fit the city builder: " +
                                     std::to_string(skipped) + " steps keep their dry blocks");
        }
    }

    // Starts the first Rain2 found, whether or not blocks were swapped.
    if (Rain2* rain = world().findObjectOfType<Rain2>()) rain->StartRain();
}

void RainMode::describe(engine::TypeBuilder<RainMode>& t) {
    t.base<ModeLook>()
     .field("cityBlock1Num", &RainMode::cityBlock1Num)
     .field("cityBlock2Num", &RainMode::cityBlock2Num);
}

// --- Night -------------------------------------------------------------------------------

void NightMode::awake() {
    LoadSkyBox();
    // Created at the origin; StartNight moves the lights to the car later.
    frontLights.reset(world().instantiate(frontLightsPrefabName, engine::Vec3(0), engine::Quat(1, 0, 0, 0)));
    if (!frontLights) engine::log::error("MODE", "headlight template did not load: " + frontLightsPrefabName);
}

void NightMode::start() { startCoroutine(StartNight()); }

engine::Task NightMode::StartNight() {
    ApplyLook(kNightAmbient);
    // The car is looked up only after this wait, while the night look is already in place.
    co_await engine::WaitForSeconds{kHeadlightDelay};

    engine::GameObject* car = world().findWithTag("Player");
    PlayerCar* playerCar = car ? car->getComponent<PlayerCar>() : nullptr;
    // With either one missing the coroutine ends here and the lights, if loaded, stay unattached.
    if (!frontLights || !playerCar) co_return;
    // The mount gives only the starting pose, with the car's own transform in its place when there
    // is none. The parent set below is a separate choice: the chassis, or else the car.
    engine::Transform* mount = playerCar->attachmentPointFrontLight.get();
    if (!mount) mount = &car->transform();
    engine::Transform& lights = frontLights->transform();
    // Position and rotation are set before the parent, so the lights join the body already in
    // place at the mount.
    lights.setPosition(mount->position());
    lights.setRotation(mount->rotation());
    // On the leaning body, so the beams dip and roll with it.
    engine::Transform* body = playerCar->chassis.get();
    lights.setParent(body ? body : &car->transform(), true);
}

void NightMode::describe(engine::TypeBuilder<NightMode>& t) {
    t.base<ModeLook>()
     .field("frontLightsPrefabName", &NightMode::frontLightsPrefabName)
     .method("StartNight", &NightMode::StartNight);
}

// --- Retro -------------------------------------------------------------------------------

void RetroMode::awake() { LoadSkyBox(); }

void RetroMode::start() {
    // Applied before the camera is looked for, so a scene without one loses only the grey tone.
    ApplyLook(kDayAmbient);
    engine::GameObject* cameraObject = world().findWithTag("MainCamera");
    if (!cameraObject) {
        engine::log::warning("MODE", "no MainCamera for the grey-tone effect");
        return;
    }
    auto* effect = cameraObject->addComponent<engine::GreyscaleEffect>();
    // The shader is assigned before the effect is switched on.
    effect->shader = grayscaleShader;
    effect->setEnabled(true);
}

void RetroMode::describe(engine::TypeBuilder<RetroMode>& t) {
    t.base<ModeLook>().field("grayscaleShader", &RetroMode::grayscaleShader);
}

ENGINE_COMPONENT(FreeRideMode)
ENGINE_COMPONENT(RainMode)
ENGINE_COMPONENT(NightMode)
ENGINE_COMPONENT(RetroMode)

} // namespace game
