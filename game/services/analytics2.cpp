#include "game/services/analytics2.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "game/core/single_instance.h"

namespace game {

engine::Ref<Analytics2> Analytics2::Instance;

void Analytics2::awake() { ClaimInstance(Instance, *this); }

void Analytics2::onDestroy() { ReleaseInstance(Instance, *this); }

void Analytics2::LevelRestarted(const std::string& sceneName) {
    engine::log::info("ANALYTICS", "RestartLevel level=" + sceneName);
}

void Analytics2::GameInfo(const std::string& sceneName, const std::string& carName, const std::string& timeInLevel) {
    engine::log::info("ANALYTICS", "GameInfo level=" + sceneName + " car=" + carName + " time=" + timeInLevel);
}

void Analytics2::describe(engine::TypeBuilder<Analytics2>&) {}

ENGINE_COMPONENT(Analytics2)

} // namespace game
