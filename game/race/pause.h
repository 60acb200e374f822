#pragma once
// Freezes the game as soon as its object is created (screens that must stop the world).
#include "engine/scene/component.h"

namespace game {

class Pause : public engine::Component {
public:
    void awake() override;

    static void describe(engine::TypeBuilder<Pause>& t);
};

} // namespace game
