#pragma once
// The modes that change the look of a run: free ride (plain day), rain (dark, wet blocks, rain
// overlay, weaker brakes through the player's car), night (dark, headlights, lit traffic and
// windows) and retro (grey tones).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/modes/mode_look.h"

#include <string>
#include <vector>

namespace game {

class FreeRideMode : public ModeLook {
public:
    void awake() override;
    void start() override;
    static void describe(engine::TypeBuilder<FreeRideMode>& t);
};

class RainMode : public ModeLook {
public:
    // Replacement tables for the city level's road-block builder (wet blocks).
    std::vector<int> cityBlock1Num;
    std::vector<int> cityBlock2Num;

    void awake() override;
    void start() override;
    static void describe(engine::TypeBuilder<RainMode>& t);
};

class NightMode : public ModeLook {
public:
    std::string frontLightsPrefabName;   // full resource path of the headlight template
    engine::Ref<engine::GameObject> frontLights;

    void awake() override;
    void start() override;
    // Sky and light at once; the headlights go onto the car 0.1 s later, once it is set up.
    engine::Task StartNight();

    static void describe(engine::TypeBuilder<NightMode>& t);
};

class RetroMode : public ModeLook {
public:
    std::string grayscaleShader = "greyscale";

    void awake() override;
    void start() override;
    static void describe(engine::TypeBuilder<RetroMode>& t);
};

} // namespace game
