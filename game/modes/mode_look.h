#pragma once
// What every mode sets on the race scene when the run starts: the sky material from
// "Skyboxes/" and the ambient light, plus the few touches of atmosphere that make the weather
// and the time of day read at a glance (fog, ambient tint, how bright the sun is).
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace engine {
class World;
}

namespace game {

class GameController2;

class ModeLook : public engine::Component {
public:
    std::string skyBoxMaterialName;      // under "Skyboxes/"
    engine::SkyData skyBoxMaterial;      // the loaded sky
    bool skyBoxLoaded = false;           // false: the scene gets no sky material from this mode

    // Atmosphere on top of the sky (left alone by default).
    bool setFog = false;
    engine::Color fogColor{0.8f, 0.85f, 0.9f, 1};
    float fogStart = 60;
    float fogEnd = 250;
    engine::Color ambientColor{1, 1, 1, 1};
    float sunIntensity = -1;             // < 0: the scene's directional lights keep theirs

    // On creation: loads "Skyboxes/" + skyBoxMaterialName.
    void LoadSkyBox();
    // Before the first frame: the sky, the ambient intensity and the atmosphere.
    void ApplyLook(float ambientIntensity);

    static void describe(engine::TypeBuilder<ModeLook>& t);
};

// The race controller on the object tagged "MAIN", or null.
GameController2* FindGameController(engine::World& world);

// Where a pickup (barrel, crate) starts the run: on the road's centre line 350-450 ahead of the
// player (of the origin without one), half a unit above it. Never closer, so there is time to
// see it.
engine::Vec3 FirstPickupPosition(const engine::GameObject* player);

// True when the player is more than 5 past the pickup: it was missed and goes ahead again.
bool PlayerPassedPickup(const engine::GameObject* player, const engine::GameObject* pickup);

// Moves a pickup (barrel, crate) a random distance in [minDistance, maxDistance] further along
// the road and onto one of the three pickup lanes; its height stays.
void MovePickupAhead(engine::Transform& pickup, float minDistance, float maxDistance);

} // namespace game
