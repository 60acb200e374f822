#pragma once
// Streams road blocks ahead of the player.
#include "engine/scene/component.h"

namespace game {

class CityBuilder : public engine::Component {
public:
    // Adds one road block ahead.
    void Build();

    static void describe(engine::TypeBuilder<CityBuilder>& t);
};

} // namespace game
