#pragma once
// An image whose opacity pulses up and down in game time (it stands still while paused).
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class Blinker : public engine::Component {
public:
    float glowingSpeed = 1;   // pulses: opacity runs 0 → 1 → 0 every 2 / glowingSpeed seconds
    engine::Color myColor;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<Blinker>& t);
};

} // namespace game
