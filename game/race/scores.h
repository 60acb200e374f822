#pragma once
// The run's score and pay-out. First cut: it only knows the car and ends scoring once; the
// points, the result panel and the money come with the scoring itself.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class PlayerCar;

class Scores : public engine::Component {
public:
    // The scene's one instance (null when the scene has none).
    static engine::Ref<Scores> Instance;

    engine::Ref<PlayerCar> playerCar;
    bool stopScore = false;   // scoring suspended (a lost life) or ended (the run is over)
    int totalCash = 0;        // the run's money, set when the run ends

    void awake() override;
    void onDestroy() override;

    void SetPlayer(engine::Transform& car);
    // Ends the run's scoring and pays out; only the first call has an effect.
    void PlayerCrashed();

    static void describe(engine::TypeBuilder<Scores>& t);
};

} // namespace game
