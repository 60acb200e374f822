#include "game/garage/tuning_controller.h"

#include "engine/scene/registry.h"

namespace game {

engine::Ref<TuningController> TuningController::Instance;

void TuningController::awake() { Instance.reset(this); }

void TuningController::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void TuningController::SetCurrentCarGame(engine::Transform& car) { currentCar.reset(&car); }

void TuningController::describe(engine::TypeBuilder<TuningController>&) {}

ENGINE_COMPONENT(TuningController)

} // namespace game
