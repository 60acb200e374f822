#pragma once
// The streaks round the edge of the screen at speed: a full-screen picture whose opacity grows
// with the player's speed past a threshold (nothing below it).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class PlayerCar;

class SpeedStreaks : public engine::Component {
public:
    float fromKmh = 140;     // the streaks start here
    float fullKmh = 260;     // and are at full strength here
    float maxAlpha = 0.55f;

    void update() override;

    static void describe(engine::TypeBuilder<SpeedStreaks>& t);

private:
    engine::Ref<PlayerCar> car_;
};

} // namespace game
