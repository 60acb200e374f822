/*
 * Picks which of two ad services to ask, starts the show and turns the reports that come back into
 * payments and fresh loads. A show request tries the preferred service; if that one has nothing
 * ready it is told to load, and the other is tried in the same call. The services answer later
 * through the listener methods, so they must be ticked from update for loads to finish. Payment
 * for a reward video hangs on rewardOwed_, which is set once a show is accepted and cleared by
 * payment, failure, a skip or a dismissal.
 */
#include "game/services/ads_manager.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/single_instance.h"
#include "game/services/house_ads.h"

#include <algorithm>

namespace game {

namespace {

constexpr const char* kTag = "ADS";
// The names are listed in the order of the enumerators' values 0, 1, 2, so a change to either enum
// has to be matched here.
const bool kEnumNames = [] {
    engine::registerEnumNames<Market>({"GooglePlay", "Amazon", "AppStore"});
    engine::registerEnumNames<Ads>({"VideoNetwork", "SpareNetwork", "InterstitialNetwork"});
    return true;
}();

// The garage controller answers this message; other scenes' main objects do not.
constexpr const char* kRewardMethod = "FreeCoinsReward";

// Finds the garage by what it can do, not by scene name: the object tagged MAIN counts only if one
// of its components has the reward method registered. Null means there is nobody to pay.
engine::GameObject* rewardReceiver(engine::World& world) {
    engine::GameObject* main = world.findWithTag("MAIN");
    if (!main) return nullptr;
    for (auto& c : main->components())
        if (c->type().method(kRewardMethod)) return main;
    return nullptr;
}

} // namespace

engine::Ref<AdsManager> AdsManager::Instance;

void AdsManager::awake() { ClaimInstance(Instance, *this); }

// Unsubscribing comes first because Subscribe acts on whatever interstitial_ holds, and the
// assignment below destroys the old service. The call to Initialize is made in start, so a video
// service has to be given before then to receive it.
void AdsManager::UseProviders(std::unique_ptr<VideoAdProvider> video, std::unique_ptr<InterstitialProvider> interstitial) {
    Subscribe(false);
    video_ = std::move(video);
    interstitial_ = std::move(interstitial);
    if (isActiveAndEnabled()) Subscribe(true);
}

// The flag makes repeated calls harmless and pairs each Subscribe with one Unsubscribe. Without a
// service it stays unchanged, so a later call can still subscribe.
void AdsManager::Subscribe(bool on) {
    if (!interstitial_ || subscribed_ == on) return;
    if (on) interstitial_->Subscribe(this);
    else interstitial_->Unsubscribe(this);
    subscribed_ = on;
}

// A copy that does not hold Instance must not listen, or one report would be handled twice.
void AdsManager::onEnable() {
    if (Instance.get() == this) Subscribe(true);
}

void AdsManager::onDisable() { Subscribe(false); }

void AdsManager::start() {
    if (Instance.get() != this) return;
    // The game's own ad network stands behind the manager unless other services were given.
    if (!video_ && !interstitial_)
        if (auto* house = gameObject().getComponent<HouseAdNetwork>()) {
            // Both services get the same stage, so they share its screen and its run through the
            // creatives.
            stage_ = std::make_shared<HouseAdStage>(*house, gameObject());
            // This is the same lookup RewardUser makes, so what the screen says about the reward
            // agrees with what the payment will find.
            stage_->rewardPayable = [this] { return rewardReceiver(world()) != nullptr; };
            video_ = std::make_unique<HouseVideoAds>(stage_);
            interstitial_ = std::make_unique<HouseInterstitialAds>(stage_);
            // When onEnable ran there was no interstitial service yet and Subscribe returned
            // early, so it is repeated here, before the first Tick can report didInitialize.
            Subscribe(isActiveAndEnabled());
        }
    if (MarketUsingVideoNetwork() && video_) video_->Initialize(videoNetworkId, false, this);
    // With delayBetweenAds at 60, the first interstitial has to wait 30 seconds.
    timeToShowAdsDelay = delayBetweenAds * 0.5f;
}

void AdsManager::update() {
    if (Instance.get() != this) return;
    // The wait uses the world's scaled time and stops at exactly 0, the value at which ShowAds
    // lets a request through.
    if (timeToShowAdsDelay > 0) timeToShowAdsDelay = std::max(0.0f, timeToShowAdsDelay - world().deltaTime());
    // The services run in real time: an ad over a frozen race still loads and counts down.
    const float real = world().time().unscaledDeltaTime;
    if (video_) video_->Tick(real);
    if (interstitial_) interstitial_->Tick(real);
}

void AdsManager::onDestroy() {
    Subscribe(false);
    ReleaseInstance(Instance, *this);
}

// --- interstitials -----------------------------------------------------------------------------

void AdsManager::ShowAds() {
    if (timeToShowAdsDelay > 0) return;
    bool shown;
    // The || stops at the first service that shows. If video is preferred but not loaded,
    // ShowVideoNetwork orders a load and returns false, the interstitial shows, and curAdsId is
    // set to VideoNetwork, so video is asked first again next time. SpareNetwork falls into the
    // other branch and asks the interstitial service first.
    if (curAdsId == Ads::VideoNetwork) shown = ShowVideoNetwork() || ShowInterstitialNetwork();
    else shown = ShowInterstitialNetwork() || ShowVideoNetwork();
    if (!shown) engine::log::info(kTag, "Fail");
}

bool AdsManager::ShowVideoNetwork() {
    if (!MarketUsingVideoNetwork() || !video_) return false;
    if (!videoZoneIsReady) {
        video_->Load(videoDefaultZone, this);
        return false;
    }
    video_->Show(videoDefaultZone, this);
    curAdsId = Ads::InterstitialNetwork;
    // The delay restarts only after a show, so a request that found no ad can be repeated at once.
    timeToShowAdsDelay = delayBetweenAds;
    return true;
}

bool AdsManager::ShowInterstitialNetwork() {
    if (!interstitial_) return false;
    if (!interstitial_->HasInterstitial()) {
        interstitial_->CacheInterstitial();
        return false;
    }
    interstitial_->ShowInterstitial();
    curAdsId = Ads::VideoNetwork;
    timeToShowAdsDelay = delayBetweenAds;
    return true;
}

// --- reward videos -----------------------------------------------------------------------------

bool AdsManager::ShowAdsReward() {
    bool shown;
    if (curAdsV4VCId == Ads::VideoNetwork) shown = ShowVideoNetworkReward() || ShowInterstitialNetworkReward();
    else shown = ShowInterstitialNetworkReward() || ShowVideoNetworkReward();
    if (!shown) {
        engine::log::info(kTag, "Fail");
        return false;
    }
    // Set after the service has accepted the show. A failure that is reported later, through
    // OnVideoAdShowFailure, takes the claim back.
    rewardOwed_ = true;
    return true;
}

// Unlike the interstitial calls, the reward calls neither check nor restart timeToShowAdsDelay.
bool AdsManager::ShowVideoNetworkReward() {
    if (!MarketUsingVideoNetwork() || !video_) return false;
    if (!videoRewardZoneIsReady) {
        video_->Load(videoRewardZone, this);
        return false;
    }
    video_->Show(videoRewardZone, this);
    curAdsV4VCId = Ads::InterstitialNetwork;
    return true;
}

bool AdsManager::ShowInterstitialNetworkReward() {
    if (!interstitial_) return false;
    if (!interstitial_->HasRewardedVideo()) {
        interstitial_->CacheRewardedVideo();
        return false;
    }
    interstitial_->ShowRewardedVideo();
    curAdsV4VCId = Ads::VideoNetwork;
    return true;
}

void AdsManager::RewardUser() {
    if (!rewardOwed_) {
        engine::log::info(kTag, "reward already paid for this video");
        return;
    }
    // Cleared before the payment is tried: a second report for the same view stops at the check
    // above, and a view that ended without a garage cannot pay in a later scene.
    rewardOwed_ = false;
    engine::GameObject* garage = rewardReceiver(world());
    if (!garage) {
        engine::log::info(kTag, "reward lost: no garage in this scene");
        return;
    }
    garage->sendMessage(kRewardMethod);
}

// --- video service callbacks -------------------------------------------------------------------

void AdsManager::OnInitializationComplete() {
    engine::log::info(kTag, "Init Success");
    if (!video_) return;
    video_->Load(videoDefaultZone, this);
    video_->Load(videoRewardZone, this);
}

void AdsManager::OnInitializationFailed(const std::string& error, const std::string& message) {
    engine::log::info(kTag, "Init Failed: [" + error + "]: " + message);
}

void AdsManager::OnVideoAdLoaded(const std::string& placement) {
    engine::log::info(kTag, "Load Success: " + placement);
    if (placement == videoDefaultZone) videoZoneIsReady = true;
    else if (placement == videoRewardZone) videoRewardZoneIsReady = true;
}

void AdsManager::OnVideoAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) {
    engine::log::info(kTag, "Load Failed: [" + error + ":" + placement + "] " + message);
}

void AdsManager::OnVideoAdShowFailure(const std::string& placement, const std::string& error, const std::string& message) {
    engine::log::info(kTag, "Show Failed: " + placement + " [" + error + "] " + message);
    // The show never started, so no reward is owed for it.
    if (placement == videoRewardZone) rewardOwed_ = false;
}

void AdsManager::OnVideoAdShowStart(const std::string& placement) { engine::log::info(kTag, "Show Start: " + placement); }

void AdsManager::OnVideoAdShowClick(const std::string& placement) { engine::log::info(kTag, "Show Click: " + placement); }

void AdsManager::OnVideoAdShowComplete(const std::string& placement, ShowCompletionState state) {
    engine::log::info(kTag, std::string("Show Complete: ") + ToString(state) + " " + placement);
    if (placement == videoDefaultZone) {
        videoZoneIsReady = false;
    } else if (placement == videoRewardZone) {
        videoRewardZoneIsReady = false;
        if (state == ShowCompletionState::Completed) RewardUser();
        else rewardOwed_ = false;  // skipped: this view pays nothing
    } else {
        return;
    }
    // The ready flag was cleared above, so the zone needs a new ad; a placement that is neither
    // zone has already returned.
    if (video_) video_->Load(placement, this);
}

// --- interstitial service notifications --------------------------------------------------------

void AdsManager::didInitialize() {
    // HouseInterstitialAds ignores cache requests made before it has started, so the first ones
    // are made from this notification.
    if (!interstitial_) return;
    interstitial_->CacheInterstitial();
    interstitial_->CacheRewardedVideo();
}

void AdsManager::didDismissInterstitial() {
    if (interstitial_) interstitial_->CacheInterstitial();
}

// HouseInterstitialAds reports completion before dismissal, so a watched video has been paid by
// the time this runs, and a skipped one brings only this call.
void AdsManager::didDismissRewardedVideo() {
    // Dismissed without a completion: the view pays nothing.
    rewardOwed_ = false;
    if (interstitial_) interstitial_->CacheRewardedVideo();
}

// The amount is not used, because RewardUser sends its message without one.
void AdsManager::didCompleteRewardedVideo(int) { RewardUser(); }

void AdsManager::describe(engine::TypeBuilder<AdsManager>& t) {
    // The service rotation, the remaining delay and the ready flags are run-time state and are not
    // registered as fields.
    t.field("market", &AdsManager::market)
        .field("videoNetworkId", &AdsManager::videoNetworkId)
        .field("videoRewardZone", &AdsManager::videoRewardZone)
        .field("videoDefaultZone", &AdsManager::videoDefaultZone)
        .field("delayBetweenAds", &AdsManager::delayBetweenAds)
        .method("ShowAds", &AdsManager::ShowAds)
        .method("ShowAdsReward", &AdsManager::ShowAdsReward)
        .method("RewardUser", &AdsManager::RewardUser);
}

ENGINE_COMPONENT(AdsManager)

void AdsRunAtStart::start() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowAds();
}

void AdsRunAtStart::describe(engine::TypeBuilder<AdsRunAtStart>&) {}

ENGINE_COMPONENT(AdsRunAtStart)

} // namespace game
