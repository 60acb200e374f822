/*
 * Loads the wallet when the component is created and exposes the amount and its change by name.
 */
#include "game/progress/player_money_component.h"

#include "engine/scene/registry.h"

namespace game {

void PlayerMoneyComponent::awake() { LoadMoney(); }

// The single argument picks the overload that stores the amount on its own.
void PlayerMoneyComponent::AddPlayerMoneyByName(int money) { AddPlayerMoney(money); }

void PlayerMoneyComponent::describe(engine::TypeBuilder<PlayerMoneyComponent>& t) {
    t.field("playerMoney", static_cast<int PlayerMoneyComponent::*>(&PlayerMoney::playerMoney))
        .method("AddPlayerMoney", &PlayerMoneyComponent::AddPlayerMoneyByName);
}

ENGINE_COMPONENT_NAMED(PlayerMoneyComponent, "PlayerMoney")

} // namespace game
