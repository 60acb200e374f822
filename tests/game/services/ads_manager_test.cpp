// Ad scheduling on services driven by the test: the delay in game time, the providers taking
// turns, the market without the video service, and rewards that pay once.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/services/ads_manager.h"
#include "tests/support/fake_ads.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {

// Stands in for the garage controller: it answers the reward message.
class RewardReceiverProbe : public engine::Component {
public:
    int coins = 0;
    // Adds up instead of setting a flag, so a reward paid twice shows as 2000 rather than passing
    // for a single payment.
    void FreeCoinsReward() { coins += AdsManager::kRewardCoins; }
    static void describe(engine::TypeBuilder<RewardReceiverProbe>& t) {
        t.method("FreeCoinsReward", &RewardReceiverProbe::FreeCoinsReward);
    }
};
// Registering the type is what lets the scene text in start() name it as a component.
ENGINE_COMPONENT(RewardReceiverProbe)

namespace {

using test_support::AdCalls;
using test_support::FakeInterstitialAds;
using test_support::FakeVideoAds;

// Tests step the world by hand in sixtieths of a second, so their waits depend on frame counts and
// not on the wall clock.
constexpr float kFrame = 1.0f / 60;

class AdsManagerTest : public test_support::SandboxTest {
protected:
    AdsManagerTest() : SandboxTest("ads") {}

    void TearDown() override {
        // The world goes before the template cache and the sandbox's own teardown. After this line
        // video_ and inter_ must not be used, because the fakes were handed over to the manager
        // living in that world.
        world_.reset();
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    // A scene with the manager (and a garage when asked), fake services behind it, first frame run.
    AdsManager& start(const std::string& market, float delay, bool garage = true) {
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        // Market and delay are pasted into the JSON as raw text, so a market must not contain
        // quotes or backslashes. A delay of 10 becomes 10.000000, which is still a JSON number.
        std::string scene = R"({"objects": [
            {"name": "Ads", "components": [{"type": "AdsManager", "market": ")" + market +
                            R"(", "videoNetworkId": "test-app", "delayBetweenAds": )" + std::to_string(delay) + "}]}";
        if (garage) scene += R"(, {"name": "MAIN2", "tag": "MAIN", "components": [{"type": "RewardReceiverProbe"}]})";
        scene += "]}";
        test_support::writeBytes(root + "/scenes/ads.json", scene);
        engine::resources::setRoot(root);
        // Each test writes a different scene under the same name "ads", so a template kept from an
        // earlier test could bring back that test's market and delay.
        engine::loader::clearTemplateCache();
        world_ = std::make_unique<engine::World>();
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function returning a reference.
        EXPECT_TRUE(world_->loadSceneNow("ads"));
        auto video = std::make_unique<FakeVideoAds>(calls_);
        auto inter = std::make_unique<FakeInterstitialAds>(calls_);
        // The raw pointers are taken before the moves below empty the unique_ptrs. They let a test
        // set what each fake has ready, but own nothing.
        video_ = video.get();
        inter_ = inter.get();
        // The fakes go in before the first frame, so start-up calls are already in calls_ when
        // start() returns; the market tests count video.Initialize right away. That first frame
        // also takes one kFrame off the delay.
        AdsManager::Instance->UseProviders(std::move(video), std::move(inter));
        world_->frame(kFrame);
        return *AdsManager::Instance;
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest frame. 4.5 seconds is 270 frames, and plain
        // truncation could lose one if the division came out slightly below that.
        for (int i = 0; i < int(s / kFrame + 0.5f); ++i) world_->frame(kFrame);
    }
    int coins() {
        auto* probe = world_->findObjectOfType<RewardReceiverProbe>();
        // -1 means there is no garage in the scene, which keeps that case apart from a garage that
        // was paid nothing.
        return probe ? probe->coins : -1;
    }

    // Declared before world_ and so destroyed after it, which keeps the record alive as long as
    // the fakes that write to it.
    AdCalls calls_;
    FakeVideoAds* video_ = nullptr;
    FakeInterstitialAds* inter_ = nullptr;
    std::unique_ptr<engine::World> world_;
};

// With a delay of 10 the countdown starts at 5. After 4.5 seconds about half a second is left and
// nothing shows; one second more makes the ad due, and showing it sets the countdown to the full
// 10.
TEST_F(AdsManagerTest, HalfTheDelayBeforeTheFirstInterstitialAndTheWholeDelayAfterEach) {
    AdsManager& ads = start("GooglePlay", 10);
    EXPECT_FLOAT_EQ(ads.timeToShowAdsDelay, 5 - kFrame);
    inter_->interstitialReady = true;

    seconds(4.5f);
    ads.ShowAds();
    EXPECT_EQ(calls_.count("inter.ShowInterstitial"), 0) << "a run shorter than half the delay shows no ad";

    seconds(1);
    ads.ShowAds();
    EXPECT_EQ(calls_.count("inter.ShowInterstitial"), 1);
    EXPECT_FLOAT_EQ(ads.timeToShowAdsDelay, 10);

    // Frozen game time does not count.
    world_->setTimeScale(0);
    seconds(20);
    EXPECT_FLOAT_EQ(ads.timeToShowAdsDelay, 10);
    world_->setTimeScale(1);

    // Both services have an ad from here on. The interstitial service showed the last one, so the
    // next goes to the video service, but only once 9.5 plus 0.6 seconds have passed the full
    // delay.
    inter_->interstitialReady = true;
    ads.OnVideoAdLoaded("video");
    seconds(9.5f);
    ads.ShowAds();
    EXPECT_EQ(calls_.count("video.Show video"), 0);
    seconds(0.6f);
    ads.ShowAds();
    EXPECT_EQ(calls_.count("video.Show video"), 1);
}

// A delay of 0 makes every ShowAds call due, so only the turn decides who shows. Both services are
// made ready again in each round because showing uses an ad up.
TEST_F(AdsManagerTest, TheTwoServicesTakeTurnsWhenBothHaveAnAd) {
    AdsManager& ads = start("GooglePlay", 0);
    for (int run = 0; run < 4; ++run) {
        ads.OnVideoAdLoaded("video");
        inter_->interstitialReady = true;
        ads.ShowAds();
    }
    EXPECT_EQ(calls_.count("video.Show video"), 2);
    EXPECT_EQ(calls_.count("inter.ShowInterstitial"), 2);
    std::vector<std::string> shows;
    // Keeps only the shows, since load and cache requests land in the same log and would disturb
    // the exact order compared below.
    for (auto& c : calls_.log)
        if (c.find("Show") != std::string::npos) shows.push_back(c);
    EXPECT_EQ(shows, (std::vector<std::string>{"video.Show video", "inter.ShowInterstitial", "video.Show video",
                                               "inter.ShowInterstitial"}));
}

TEST_F(AdsManagerTest, TheAmazonMarketNeverStartsTheVideoService) {
    AdsManager& ads = start("Amazon", 0);
    EXPECT_EQ(calls_.count("video.Initialize test-app"), 0);
    // Even a report that a video has loaded must not bring that service into play: both shows go
    // to the interstitial service instead of alternating.
    ads.OnVideoAdLoaded("video");
    inter_->interstitialReady = true;
    ads.ShowAds();
    inter_->interstitialReady = true;
    ads.ShowAds();
    EXPECT_EQ(calls_.count("inter.ShowInterstitial"), 2);
    // rfind with position 0 matches only at the start of the text, so this rules out every call to
    // the video service, loads included.
    for (auto& c : calls_.log) EXPECT_EQ(c.rfind("video.", 0), std::string::npos) << c;
}

TEST_F(AdsManagerTest, OtherMarketsStartTheVideoServiceAndLoadBothPlacements) {
    AdsManager& ads = start("AppStore", 0);
    EXPECT_EQ(calls_.count("video.Initialize test-app"), 1);
    engine::log::Capture log;
    // The test plays the service's part and calls the callback itself; the two placements are
    // requested only in answer to it.
    ads.OnInitializationComplete();
    EXPECT_TRUE(log.contains("Init Success"));
    EXPECT_EQ(calls_.count("video.Load video"), 1);
    EXPECT_EQ(calls_.count("video.Load rewardedVideo"), 1);
    ads.OnVideoAdFailedToLoad("video", "NO_FILL", "none");
    EXPECT_TRUE(log.contains("Load Failed: [NO_FILL:video] none"));
    EXPECT_FALSE(ads.videoZoneIsReady);
}

TEST_F(AdsManagerTest, NothingLoadedAnywhereReturnsFalseAndAsksBothServicesToLoad) {
    AdsManager& ads = start("GooglePlay", 0);
    // Drops the start-up calls, because the comparison below is against the complete list and its
    // order.
    calls_.log.clear();
    engine::log::Capture log;
    EXPECT_FALSE(ads.ShowAdsReward());
    EXPECT_TRUE(log.contains("Fail"));
    EXPECT_EQ(calls_.log, (std::vector<std::string>{"video.Load rewardedVideo", "inter.CacheRewardedVideo"}));

    // The interstitial service asked first after it showed one: the same two, the other way.
    inter_->rewardedReady = true;
    EXPECT_TRUE(ads.ShowAdsReward());
    EXPECT_EQ(ads.curAdsV4VCId, Ads::VideoNetwork);
    EXPECT_FLOAT_EQ(ads.timeToShowAdsDelay, 0) << "reward videos leave the interstitial delay alone";
}

// One way a reward video can end. For the interstitial service, state only decides whether the
// completion report is sent, and coins is not compared when garage is false.
struct RewardCase {
    const char* name;
    bool viaVideoService;
    ShowCompletionState state;
    bool alsoNotified;  // the other report of the same view arrives too
    bool garage;
    int coins;
    // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};

class AdsRewardTest : public AdsManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdsRewardTest, PaysOnceForAVideoWatchedToTheEndInTheGarage) {
    const RewardCase& c = GetParam();
    AdsManager& ads = start("GooglePlay", 0, c.garage);
    if (c.viaVideoService) {
        ads.OnVideoAdLoaded("rewardedVideo");
        ASSERT_TRUE(ads.ShowAdsReward());
        ads.OnVideoAdShowStart("rewardedVideo");
        ads.OnVideoAdShowComplete("rewardedVideo", c.state);
        // The same view reported through the other service's callback. Paying for both would give
        // 2000.
        if (c.alsoNotified) ads.didCompleteRewardedVideo(1000);
        // The single load comes from the end of the show: start() never reports initialization as
        // complete, so neither placement was requested before.
        EXPECT_EQ(calls_.count("video.Load rewardedVideo"), 1) << "the placement loads again";
    } else {
        inter_->rewardedReady = true;
        // Gives the interstitial service the turn, so it is asked first.
        ads.curAdsV4VCId = Ads::InterstitialNetwork;
        ASSERT_TRUE(ads.ShowAdsReward());
        // A view closed early sends no completion, only the dismissal below, and must leave the
        // coins at 0.
        if (c.state == ShowCompletionState::Completed) ads.didCompleteRewardedVideo(1000);
        if (c.alsoNotified) ads.OnVideoAdShowComplete("rewardedVideo", ShowCompletionState::Completed);
        ads.didDismissRewardedVideo();
    }
    if (c.garage) EXPECT_EQ(coins(), c.coins);
    else EXPECT_EQ(coins(), -1);
    // A later stray report pays nothing either.
    ads.didCompleteRewardedVideo(1000);
    if (c.garage) EXPECT_EQ(coins(), c.coins);
}

// The case names become the test name suffixes, so they must be unique and free of spaces. The
// last row checks that a completed video with nobody to receive the reward passes without harm.
INSTANTIATE_TEST_SUITE_P(
    Rewards, AdsRewardTest,
    ::testing::Values(RewardCase{"VideoCompleted", true, ShowCompletionState::Completed, false, true, 1000},
                      RewardCase{"VideoSkipped", true, ShowCompletionState::Skipped, false, true, 0},
                      RewardCase{"VideoCompletedReportedTwice", true, ShowCompletionState::Completed, true, true, 1000},
                      RewardCase{"InterstitialCompleted", false, ShowCompletionState::Completed, false, true, 1000},
                      RewardCase{"InterstitialDismissedEarly", false, ShowCompletionState::Skipped, false, true, 0},
                      RewardCase{"InterstitialCompletedReportedTwice", false, ShowCompletionState::Completed, true, true, 1000},
                      RewardCase{"CompletedWithoutAGarage", true, ShowCompletionState::Completed, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AdsRunAtStartAsksForAnAdBeforeItsFirstFrame) {
    AdsManager& ads = start("GooglePlay", 0);
    inter_->interstitialReady = true;
    engine::GameObject* holder = world_->createGameObject("AtStart");
    // No video is loaded and the delay is 0, so the request made during this one frame has to
    // reach the interstitial service.
    holder->addComponent("AdsRunAtStart");
    world_->frame(kFrame);
    EXPECT_EQ(calls_.count("inter.ShowInterstitial"), 1);
    (void)ads;
}

} // namespace
} // namespace game
