// The game's own ad network behind the ad manager, with the committed ad screen: loads that take
// time and can find nothing, a modal screen pressed through the UI like a finger would, a reward
// video that pays only when watched to its end, and a press on the ad that opens its target.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/progress/pref_keys.h"
#include "game/services/ads_manager.h"
#include "game/services/house_ads.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {

// The garage's part in this: it answers the reward message and counts presses of its own button.
class HouseAdsGarageProbe : public engine::Component {
public:
    int coins = 0;
    int presses = 0;
    void FreeCoinsReward() { coins += AdsManager::kRewardCoins; }
    void OnBtnBeneath() { ++presses; }
    static void describe(engine::TypeBuilder<HouseAdsGarageProbe>& t) {
        t.method("FreeCoinsReward", &HouseAdsGarageProbe::FreeCoinsReward).method("OnBtnBeneath", &HouseAdsGarageProbe::OnBtnBeneath);
    }
};
ENGINE_COMPONENT(HouseAdsGarageProbe)

namespace {

constexpr float kFrame = 1.0f / 60;

TEST(HouseAdsAssets, CommittedFilesAreWhatTheGeneratorWrites) {
    const std::string out = test_support::makeTempDir("services-gen");
    ASSERT_TRUE(test_support::runGenerator("gen_services.py", out));
    for (const char* file : {"Services/AppServices.json", "Services/AdScreen.json"})
        EXPECT_EQ(test_support::readBytes(out + "/" + file), test_support::readBytes(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
            << file << " is stale: run tools/gen_services.py";
    std::filesystem::remove_all(out);
}

class HouseAdsTest : public test_support::SandboxTest {
protected:
    HouseAdsTest() : SandboxTest("houseads") {}

    void TearDown() override {
        world_.reset();
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    // A garage-like scene with a big button of its own, and the ad manager on the committed ad
    // screen with a fixed seed.
    void start(float fillRate, bool garage = true) {
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        for (const char* shared : {"Services", "Sounds", "Text"})
            if (std::filesystem::exists(savedRoot_ + "/" + shared))
                std::filesystem::create_directory_symlink(savedRoot_ + "/" + shared, root + "/" + shared);
        const std::string main = garage ? R"({"name": "MAIN2", "tag": "MAIN", "components": [{"type": "HouseAdsGarageProbe"}]},)"
                                        : R"({"name": "MAIN", "tag": "MAIN"},)";
        test_support::writeBytes(root + "/scenes/shop.json", R"({"objects": [
            {"name": "Ads", "components": [
                {"type": "AdsManager", "market": "GooglePlay", "videoNetworkId": "app", "delayBetweenAds": 0},
                {"type": "HouseAdNetwork", "fillRate": )" + std::to_string(fillRate) + R"(, "initSeconds": 0.5,
                 "loadSeconds": 1, "closeAfterSeconds": 3, "rewardSeconds": 5, "seed": 7,
                 "creatives": [{"headline": "NEW CAR", "body": "Look", "scene": "shop", "key": "SelectedCarIndex", "value": 4}]}]},
            )" + main + R"(
            {"name": "Canvas", "components": [{"type": "Canvas"},
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
              {"name": "Beneath", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image"}, {"type": "Button", "target": "/)" + std::string(garage ? "MAIN2" : "MAIN") + R"(", "method": "OnBtnBeneath"}]}]}]})");
        engine::resources::setRoot(root);
        engine::loader::clearTemplateCache();
        world_ = std::make_unique<engine::World>();
        ASSERT_TRUE(world_->loadSceneNow("shop"));
        world_->frame(kFrame);
    }
    void seconds(float s) {
        for (int i = 0; i < int(s / kFrame + 0.5f); ++i) world_->frame(kFrame);
    }
    AdsManager& ads() { return *AdsManager::Instance; }
    AdScreen* screen() { return ads().HouseStage() ? ads().HouseStage()->Screen() : nullptr; }
    HouseAdsGarageProbe* garage() { return world_->findObjectOfType<HouseAdsGarageProbe>(); }

    // A finger on the middle of a widget, down and up over two frames.
    void tap(const std::string& path) {
        engine::GameObject* o = world_->find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* rt = o->getComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr) << path;
        const engine::UiRect& r = rt->screenRect();
        tapAt({r.x + r.w / 2, r.y + r.h / 2});
    }
    void tapAt(engine::Vec2 p) {
        world_->input().addEvent(engine::PointerEvent::Type::Press, p, 1);
        world_->frame(kFrame);
        world_->input().beginFrame();
        world_->input().addEvent(engine::PointerEvent::Type::Release, p, 1);
        world_->frame(kFrame);
        world_->input().beginFrame();
    }
    std::string status() {
        engine::GameObject* s = world_->find("Ads/AdScreen/Card/Status");
        return s ? s->getComponent<engine::Text>()->text : "<none>";
    }

    std::unique_ptr<engine::World> world_;
};

// A seeded run repeats its ads too: the same run seed gives the same dice, another seed other
// dice, and the game's own sequence goes on as without ads; a scene's own seed always wins.
TEST(HouseAdDice, ASeededRunRollsTheSameAdsEachTime) {
    engine::Random::seed(11);
    const float next = engine::Random::value();
    engine::Random::seed(11);
    const uint32_t first = HouseAdStage::DiceSeed(0);
    EXPECT_EQ(engine::Random::value(), next) << "the traffic of a seeded run draws what it drew before";
    engine::Random::seed(11);
    EXPECT_EQ(HouseAdStage::DiceSeed(0), first);
    engine::Random::seed(12);
    EXPECT_NE(HouseAdStage::DiceSeed(0), first);
    EXPECT_EQ(HouseAdStage::DiceSeed(5), 5u);
}

TEST_F(HouseAdsTest, AnInterstitialIsModalClosesOnlyAfterItsWaitAndCountsDownInFrozenTime) {
    start(1);
    seconds(3);  // both services start and cache
    world_->setTimeScale(0);  // as the run-over panel leaves the race
    ads().ShowAds();
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->rewarded());
    seconds(0.1f);
    EXPECT_FALSE(world_->find("Ads/AdScreen/BtnClose")) << "the close button waits";
    tapAt({640, 700});
    EXPECT_EQ(garage()->presses, 0) << "nothing beneath the ad can be pressed";
    seconds(3.1f);
    ASSERT_TRUE(world_->find("Ads/AdScreen/BtnClose"));
    tap("Ads/AdScreen/BtnClose");
    seconds(0.1f);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(world_->find("Ads/AdScreen"), nullptr);
    tapAt({640, 700});
    EXPECT_EQ(garage()->presses, 1) << "the scene answers again once the ad is gone";
    EXPECT_EQ(world_->timeScale(), 0) << "the ad leaves the time scale alone";
}

TEST_F(HouseAdsTest, WithNoFillEveryRequestFailsAndTheGameGoesOn) {
    start(0);
    engine::log::Capture log;
    seconds(3);
    ads().ShowAds();
    EXPECT_FALSE(ads().ShowAdsReward());
    seconds(3);
    EXPECT_FALSE(ads().ShowAdsReward());
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(log.contains("Load Failed: [NO_FILL:rewardedVideo]"));
    EXPECT_TRUE(log.contains("Fail"));
}

TEST_F(HouseAdsTest, ARewardVideoWatchedToItsEndPaysOnceAndASkippedOnePaysNothing) {
    start(1);
    seconds(3);
    ASSERT_TRUE(ads().ShowAdsReward());
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->rewarded());
    seconds(1.5f);
    EXPECT_NE(status().find("Reward in 4 s"), std::string::npos) << status();
    tap("Ads/AdScreen/BtnSkip");
    seconds(0.1f);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(garage()->coins, 0);

    seconds(3);  // the next reward video loads
    ASSERT_TRUE(ads().ShowAdsReward());
    seconds(5.2f);
    EXPECT_NE(status().find("1 000"), std::string::npos) << status();
    tap("Ads/AdScreen/BtnClose");
    seconds(0.1f);
    EXPECT_EQ(garage()->coins, 1000);
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(HouseAdsTest, ARewardWithNoGarageToPayIntoSaysItIsLost) {
    start(1, false);
    seconds(3);
    ASSERT_TRUE(ads().ShowAdsReward());
    seconds(5.2f);
    EXPECT_NE(status().find("Reward lost"), std::string::npos) << status();
    engine::log::Capture log;
    tap("Ads/AdScreen/BtnClose");
    EXPECT_TRUE(log.contains("reward lost"));
}

TEST_F(HouseAdsTest, PressingTheAdOpensWhatItPromotesInsideTheGame) {
    start(1);
    seconds(3);
    ads().ShowAds();
    ASSERT_NE(screen(), nullptr);
    seconds(0.1f);
    tap("Ads/AdScreen/Card/BtnOpen");
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::SelectedCarIndex, -1), 4);
    seconds(0.1f);
    EXPECT_EQ(world_->activeSceneName(), "shop");
    EXPECT_EQ(screen(), nullptr);
}

} // namespace
} // namespace game
