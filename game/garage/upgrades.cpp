#include "game/garage/upgrades.h"

#include "engine/scene/registry.h"

namespace game {

void Upgrades::describe(engine::TypeBuilder<Upgrades>& t) {
    t.field("carIndex", &Upgrades::carIndex)
        .field("veryLowSpeed", &Upgrades::veryLowSpeed)
        .field("speedUp", &Upgrades::speedUp)
        .field("curSpeed", &Upgrades::curSpeed)
        .field("curHandling", &Upgrades::curHandling)
        .field("curBraking", &Upgrades::curBraking);
}

ENGINE_COMPONENT(Upgrades)

} // namespace game
