#pragma once
// The game's own ad network ("house ads"): the ad services that stand behind AdsManager on a
// desktop build, where no ad network can be reached. They behave as a network would: starting
// takes a moment, a load takes a moment and finds no ad at a set rate, a show fails when nothing
// is loaded, and every answer comes back later through the callbacks. The ads themselves promote
// the game's own content (a car of the garage, a mode, a road) and open it inside the game when
// pressed; nothing leaves the game.
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/services/ad_providers.h"
#include "game/services/ad_screen.h"

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace game {

// One ad: its texts in both languages and where pressing it leads.
struct HouseAdCreative {
    std::string headline;
    std::string headlineRu;
    std::string body;
    std::string bodyRu;
    std::string action = "OPEN";
    std::string actionRu = "ОТКРЫТЬ";
    engine::Color accent{0.91f, 0.33f, 0.18f, 1};
    std::string scene;  // the scene a press loads ("" = the ad only closes)
    std::string key;    // an int preference stored before that ("SelectedCarIndex", "GameMode")
    int value = 0;
    static void describe(engine::TypeBuilder<HouseAdCreative>& t);
};

// The settings of the house network, on the ad manager's object.
class HouseAdNetwork : public engine::Component {
public:
    float fillRate = 0.9f;          // share of loads that find an ad, 0..1
    float initSeconds = 0.5f;       // start-up of each service
    float loadSeconds = 1.5f;       // mean time of a load (each takes 0.5 to 1.5 times it)
    float closeAfterSeconds = 3;    // an interstitial can be closed after this
    float rewardSeconds = 15;       // length of a reward video
    int rewardAmount = 1000;        // what the interstitial service reports for a watched video
    int seed = 0;                   // 0: a new sequence each start (each seeded run: its own)
    std::string screenTemplate = "Services/AdScreen";
    std::vector<std::string> rewardedPlacements{"rewardedVideo"};
    std::vector<HouseAdCreative> creatives;

    static void describe(engine::TypeBuilder<HouseAdNetwork>& t);
};

// What both house services share: the settings, the dice and the one screen (one ad at a time).
class HouseAdStage {
public:
    HouseAdStage(const HouseAdNetwork& settings, engine::GameObject& host);
    ~HouseAdStage();

    const HouseAdNetwork& settings() const { return settings_; }
    bool RollFill();
    float RollLoadSeconds();
    static uint32_t DiceSeed(int seed);

    bool Busy() const { return screen_.get() != nullptr; }
    AdScreen* Screen() const { return screen_.get(); }
    // Puts the screen up; false when one is up already, there is no creative or the screen's
    // template does not load. `done` runs when it closes; a press on "open" then leads to the
    // creative's target.
    bool Show(bool rewarded, std::function<void(const AdOutcome&)> done);

    // Asked when a reward video ends: is there anyone to pay the reward to?
    std::function<bool()> rewardPayable;

private:
    void OpenTarget(const HouseAdCreative& creative);

    HouseAdNetwork settings_;  // a copy: the services outlive no scene, but keep their own
    engine::Ref<engine::GameObject> host_;
    engine::Ref<AdScreen> screen_;
    std::mt19937 dice_;
    size_t nextCreative_ = 0;
};

// Loads that finish later, and callbacks delivered on a later frame.
class HouseAdQueue {
public:
    void Later(float seconds, std::function<void()> call);
    void Tick(float realSeconds);
    bool Empty() const { return items_.empty(); }
private:
    struct Item { float left; std::function<void()> call; };
    std::deque<Item> items_;
};

class HouseVideoAds final : public VideoAdProvider {
public:
    explicit HouseVideoAds(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {}
    void Initialize(const std::string& appId, bool testMode, VideoAdListener* listener) override;
    void Load(const std::string& placement, VideoAdListener* listener) override;
    void Show(const std::string& placement, VideoAdListener* listener) override;
    void Tick(float realSeconds) override { queue_.Tick(realSeconds); }

private:
    bool IsRewarded(const std::string& placement) const;
    std::shared_ptr<HouseAdStage> stage_;
    HouseAdQueue queue_;
    bool initialized_ = false;
    std::vector<std::string> loading_;
    std::vector<std::string> loaded_;
};

class HouseInterstitialAds final : public InterstitialProvider {
public:
    explicit HouseInterstitialAds(std::shared_ptr<HouseAdStage> stage);
    void CacheInterstitial() override { Cache(interstitial_); }
    bool HasInterstitial() override { return interstitial_.ready; }
    void ShowInterstitial() override { Present(interstitial_, false); }
    void CacheRewardedVideo() override { Cache(rewarded_); }
    bool HasRewardedVideo() override { return rewarded_.ready; }
    void ShowRewardedVideo() override { Present(rewarded_, true); }
    void Subscribe(InterstitialListener* listener) override;
    void Unsubscribe(InterstitialListener* listener) override;
    void Tick(float realSeconds) override { queue_.Tick(realSeconds); }

private:
    struct Slot { bool ready = false; bool loading = false; };
    void Cache(Slot& slot);
    void Present(Slot& slot, bool rewarded);
    template <class F> void Notify(F&& f);

    std::shared_ptr<HouseAdStage> stage_;
    HouseAdQueue queue_;
    bool initialized_ = false;
    Slot interstitial_;
    Slot rewarded_;
    std::vector<InterstitialListener*> listeners_;
};

} // namespace game
