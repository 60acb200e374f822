#include "game/services/ads_manager.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace game {

engine::Ref<AdsManager> AdsManager::Instance;

void AdsManager::awake() {
    if (Instance && Instance.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    Instance.reset(this);
    world().dontDestroyOnLoad(&gameObject());
}

void AdsManager::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void AdsManager::ShowAds() { ++adsRequested; }

void AdsManager::describe(engine::TypeBuilder<AdsManager>& t) { t.method("ShowAds", &AdsManager::ShowAds); }

ENGINE_COMPONENT(AdsManager)

} // namespace game
