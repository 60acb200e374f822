#pragma once
// Interstitial and reward ads. First cut: an application-wide single instance that is asked
// for an ad and shows none.
#include "engine/scene/component.h"

namespace game {

class AdsManager : public engine::Component {
public:
    static engine::Ref<AdsManager> Instance;

    int adsRequested = 0;  // how often an interstitial was asked for

    // Keeps the first copy across scene loads and removes any later one.
    void awake() override;
    void onDestroy() override;

    // May show an interstitial; returns at once.
    void ShowAds();

    static void describe(engine::TypeBuilder<AdsManager>& t);
};

} // namespace game
