#include "game/race/scores.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/progress/player_money_component.h"
#include "game/race/player_car.h"

#include <cmath>

namespace game {

engine::Ref<Scores> Scores::Instance;

void Scores::awake() { Instance.reset(this); }

void Scores::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void Scores::SetPlayer(engine::Transform& car) { playerCar.reset(car.gameObject().getComponent<PlayerCar>()); }

void Scores::PlayerCrashed() {
    if (stopScore) return;
    stopScore = true;
    // Until the full scoring lands the run pays its distance only, at the distance price.
    float distance = playerCar ? playerCar->distance : 0.0f;
    totalCash = int(std::floor(distance * 0.25f));
    if (engine::GameObject* main = world().findWithTag("MAIN"))
        if (auto* wallet = main->getComponent<PlayerMoneyComponent>()) wallet->AddPlayerMoney(totalCash);
}

void Scores::describe(engine::TypeBuilder<Scores>& t) {
    t.field("stopScore", &Scores::stopScore).method("PlayerCrashed", &Scores::PlayerCrashed);
}

ENGINE_COMPONENT(Scores)

} // namespace game
