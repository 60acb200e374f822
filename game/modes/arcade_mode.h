#pragma once
// The fuel mode (mode 4): the tank runs down with game time, one barrel on the road ahead fills
// it, and an empty tank ends the run through the race controller ("EndedFuel").
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/modes/mode_look.h"
#include "game/modes/spinning_pickup.h"

#include <string>

namespace game {

class Arcade;
class GameController2;

class ArcadeMode : public ModeLook {
public:
    std::string barrelPrefabName;        // full resource path of the barrel template
    float time = 60;                     // a full tank, seconds of game time
    engine::Ref<engine::GameObject> arcadeGui;
    engine::Ref<Arcade> arcade;
    float curTime = 0;                   // fuel left, seconds
    engine::Ref<engine::Transform> indicatorTransform;
    engine::Ref<engine::GameObject> barrel;
    engine::Ref<engine::GameObject> player;
    engine::Ref<GameController2> gameCtrl;
    engine::Vec3 indicatorTransformlocalScale{1};
    float time2 = 1;                     // fuel left as a fraction of a full tank

    void awake() override;
    void start() override;
    void update() override;

    // Fills the tank and sends the barrel 400-500 ahead (what a pickup does).
    void GetFuel();
    // 200-250 ahead when faster (the barrel was passed), else 400-500; always onto a lane.
    void TranslateBarrelForward(bool faster);
    engine::Task CheckBarrelAtBack();

    static void describe(engine::TypeBuilder<ArcadeMode>& t);
};

// On the barrel: spins, and fills the tank when the player drives through it.
class Fuel : public SpinningPickup {
public:
    engine::Ref<ArcadeMode> arcadeMode;  // set by the mode when it places the barrel

    static void describe(engine::TypeBuilder<Fuel>& t);

protected:
    void PickedUp() override;
};

// On "ArcadeGui": the fuel gauge, hidden until the fuel mode enables this component.
class Arcade : public engine::Component {
public:
    engine::Ref<engine::GameObject> frame;
    engine::Ref<engine::GameObject> indicator;  // the bar; its local x scale is the fuel left
    engine::Color barColor{0.3f, 0.86f, 0.32f, 1};
    engine::Color lowColor{0.92f, 0.22f, 0.15f, 1};
    float lowFraction = 0.25f;                  // below this the bar turns lowColor

    void start() override;
    // The UI lays rectangles out by their anchors, not by the transform's scale, so the bar's
    // scale is carried over to its right anchor here.
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<Arcade>& t);
};

} // namespace game
