#pragma once
// Applies the stored parts, paint and performance values to a car. First cut: the race side
// hands the car over and nothing is applied yet, so the template's own values drive it.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class TuningController : public engine::Component {
public:
    static engine::Ref<TuningController> Instance;

    engine::Ref<engine::Transform> currentCar;

    void awake() override;
    void onDestroy() override;

    // The race car to tune (called by the race controller before the first frame).
    void SetCurrentCarGame(engine::Transform& car);

    static void describe(engine::TypeBuilder<TuningController>& t);
};

} // namespace game
