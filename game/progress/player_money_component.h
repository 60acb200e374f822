#pragma once
// The wallet as a scene component, registered as "PlayerMoney": the garage's controller
// object and the race scene's "MAIN" object carry one. It reloads the stored amount on
// creation, so every scene starts from the last saved money.
#include "engine/scene/component.h"
#include "game/progress/player_money.h"

namespace game {

class PlayerMoneyComponent : public engine::Component, public PlayerMoney {
public:
    // Scene data may give a start value in "playerMoney"; a stored amount replaces it.
    void awake() override;

    static void describe(engine::TypeBuilder<PlayerMoneyComponent>& t);

private:
    // The same change for callers by name (the reflection binds members of this class only).
    void AddPlayerMoneyByName(int money);
};

} // namespace game
