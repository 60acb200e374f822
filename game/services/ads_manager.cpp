#include "game/services/ads_manager.h"

#include "engine/scene/registry.h"
#include "game/core/single_instance.h"

namespace game {

engine::Ref<AdsManager> AdsManager::Instance;

void AdsManager::awake() { ClaimInstance(Instance, *this); }

void AdsManager::onDestroy() { ReleaseInstance(Instance, *this); }

void AdsManager::ShowAds() { ++adsRequested; }

void AdsManager::describe(engine::TypeBuilder<AdsManager>& t) { t.method("ShowAds", &AdsManager::ShowAds); }

ENGINE_COMPONENT(AdsManager)

} // namespace game
