/*
 * Holds what the race modes share: applying a mode's sky, fog and light to the scene, finding the
 * race controller, and placing road pickups. A mode calls LoadSkyBox() first and ApplyLook()
 * later, with skyBoxLoaded and skyBoxMaterial carrying the result between them. The pickup
 * functions keep no state and work from the positions they are given.
 */
#include "game/modes/mode_look.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/light.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/race/game_controller2.h"

namespace game {

void ModeLook::LoadSkyBox() {
    skyBoxLoaded = !skyBoxMaterialName.empty() &&
                   engine::loader::loadSky("Skyboxes/" + skyBoxMaterialName, skyBoxMaterial);
}

void ModeLook::ApplyLook(float ambientIntensity) {
    engine::RenderSettings& render = world().renderSettings();
    if (skyBoxLoaded) {
        render.skybox = "Skyboxes/" + skyBoxMaterialName;
        render.sky = skyBoxMaterial;
    } else {
        // A sky that does not load leaves the scene without one rather than with the last mode's.
        render.skybox.clear();
        render.sky = engine::SkyData{};
    }
    render.ambientIntensity = ambientIntensity;
    render.ambientColor = ambientColor;
    // With setFog off, the scene's own fog settings stay untouched.
    if (setFog) {
        render.fog.enabled = true;
        render.fog.color = fogColor;
        render.fog.start = fogStart;
        render.fog.end = fogEnd;
    }
    // A negative sunIntensity leaves the lights as the scene has them, while 0 puts directional
    // lights out. Other kinds of light are not changed.
    if (sunIntensity >= 0) {
        for (engine::Light* light : world().findObjectsOfType<engine::Light>())
            if (light->type == engine::LightKind::Directional) light->intensity = sunIntensity;
    }
}

void ModeLook::describe(engine::TypeBuilder<ModeLook>& t) {
    t.field("skyBoxMaterialName", &ModeLook::skyBoxMaterialName)
     .field("setFog", &ModeLook::setFog)
     .field("fogColor", &ModeLook::fogColor)
     .field("fogStart", &ModeLook::fogStart)
     .field("fogEnd", &ModeLook::fogEnd)
     .field("ambientColor", &ModeLook::ambientColor)
     .field("sunIntensity", &ModeLook::sunIntensity);
}

// Returns null both when nothing is tagged MAIN and when that object has no controller, so callers
// have to check.
GameController2* FindGameController(engine::World& world) {
    engine::GameObject* main = world.findWithTag("MAIN");
    return main ? main->getComponent<GameController2>() : nullptr;
}

namespace {
constexpr float kFirstPickupMin = 350, kFirstPickupMax = 450;
constexpr float kPassedMargin = 5;
} // namespace

// The first pickup lies at x 0, half a unit above the player's height. A player at z 100 gets it
// between z 450 and 550; with no player the origin is the base.
engine::Vec3 FirstPickupPosition(const engine::GameObject* player) {
    const engine::Vec3 base = player ? player->transform().position() : engine::Vec3(0);
    return {0, base.y + 0.5f, base.z + engine::Random::range(kFirstPickupMin, kFirstPickupMax)};
}

// The margin keeps a pickup in place until the player is more than 5 units beyond it: for one at z
// 500, z 505 is not yet passed. A missing object counts as not passed.
bool PlayerPassedPickup(const engine::GameObject* player, const engine::GameObject* pickup) {
    return player && pickup &&
           player->transform().position().z > pickup->transform().position().z + kPassedMargin;
}

// The distance is measured from the pickup's old position and its height is kept; only the lane
// and z change.
void MovePickupAhead(engine::Transform& pickup, float minDistance, float maxDistance) {
    const float distance = engine::Random::range(minDistance, maxDistance);
    const float laneX = kPickupLanes[engine::Random::range(0, 3)];
    engine::Vec3 p = pickup.position();
    pickup.setPosition({laneX, p.y, p.z + distance});
}

} // namespace game
