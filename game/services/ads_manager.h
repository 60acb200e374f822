#pragma once
// Interstitial and reward ads, scheduled between two ad services: the video service (placements
// by name; not on the Amazon market) and the interstitial service. After one has shown an ad the
// other is asked first next time, separately for interstitials and for reward videos. A minimum
// of game time passes between two interstitials (half of it before the first). One copy per
// application; the game never waits for an ad.
#include "engine/scene/component.h"
#include "game/services/ad_providers.h"

#include <memory>
#include <string>

namespace game {

enum class Market { GooglePlay = 0, Amazon = 1, AppStore = 2 };
enum class Ads { VideoNetwork = 0, SpareNetwork = 1, InterstitialNetwork = 2 };

class HouseAdStage;

class AdsManager : public engine::Component, public VideoAdListener, public InterstitialListener {
public:
    static engine::Ref<AdsManager> Instance;

    Market market = Market::GooglePlay;
    std::string videoNetworkId;
    std::string videoRewardZone = "rewardedVideo";
    std::string videoDefaultZone = "video";
    float delayBetweenAds = 0;
    Ads curAdsId = Ads::VideoNetwork;
    Ads curAdsV4VCId = Ads::VideoNetwork;
    float timeToShowAdsDelay = 0;
    bool videoZoneIsReady = false;
    bool videoRewardZoneIsReady = false;

    static constexpr int kRewardCoins = 1000;  // paid by the garage's FreeCoinsReward

    bool MarketUsingVideoNetwork() const { return market == Market::GooglePlay || market == Market::AppStore; }

    // Keeps the first copy across scene loads and removes any later one. Before its first frame
    // the first copy puts the game's own ad services behind itself (from a HouseAdNetwork on its
    // object) unless others were given.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Requests an interstitial now; does nothing while the delay runs.
    void ShowAds();
    // Requests a reward video; true when a service started showing one.
    bool ShowAdsReward();
    // Pays the reward through the garage controller of the current scene, once per video watched.
    void RewardUser();

    // Other services behind the manager (tests); either may be null (that service never has an ad).
    void UseProviders(std::unique_ptr<VideoAdProvider> video, std::unique_ptr<InterstitialProvider> interstitial);
    VideoAdProvider* VideoProvider() const { return video_.get(); }
    InterstitialProvider* InterstitialProviderInUse() const { return interstitial_.get(); }
    HouseAdStage* HouseStage() const { return stage_.get(); }

    // Video service callbacks.
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;
    void OnVideoAdLoaded(const std::string& placement) override;
    void OnVideoAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) override;
    void OnVideoAdShowFailure(const std::string& placement, const std::string& error, const std::string& message) override;
    void OnVideoAdShowStart(const std::string& placement) override;
    void OnVideoAdShowClick(const std::string& placement) override;
    void OnVideoAdShowComplete(const std::string& placement, ShowCompletionState state) override;

    // Interstitial service notifications.
    void didInitialize() override;
    void didDismissInterstitial() override;
    void didDismissRewardedVideo() override;
    void didCompleteRewardedVideo(int amount) override;

    static void describe(engine::TypeBuilder<AdsManager>& t);

private:
    bool ShowVideoNetwork();
    bool ShowInterstitialNetwork();
    bool ShowVideoNetworkReward();
    bool ShowInterstitialNetworkReward();
    void Subscribe(bool on);

    std::shared_ptr<HouseAdStage> stage_;
    std::unique_ptr<VideoAdProvider> video_;
    std::unique_ptr<InterstitialProvider> interstitial_;
    bool subscribed_ = false;
    // A reward video is on screen and has not paid yet: one view pays once, whichever service
    // reports its end, and however often.
    bool rewardOwed_ = false;
};

// Before its first frame, asks for an interstitial (scene data places it).
class AdsRunAtStart : public engine::Component {
public:
    void start() override;
    static void describe(engine::TypeBuilder<AdsRunAtStart>& t);
};

} // namespace game
