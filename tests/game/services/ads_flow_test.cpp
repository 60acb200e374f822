// A player meets the ads as they come: a run ends and an interstitial covers the run-over panel
// until it is closed; in the garage the free-money button plays a reward video, and watching it
// to its end puts exactly 1 000 coins in the wallet.
#include "engine/core/local_time.h"
#include "engine/core/random.h"
#include "engine/storage/prefs.h"
#include "game/progress/player_money.h"
#include "game/progress/pref_keys.h"
#include "game/services/ads_manager.h"
#include "game/services/house_ads.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class AdsFlowTest : public test_support::SandboxTest {
protected:
    AdsFlowTest() : SandboxTest("ads-flow") {}
};

int wallet() {
    PlayerMoney money;
    money.LoadMoney();
    return money.GetPlayerMoney();
}

TEST_F(AdsFlowTest, ARunEndsWithAnInterstitialAndTheGarageRewardVideoPaysExactlyOnce) {
    // A returning player (bonus taken today, tutorial done) racing the coupe-less starter in
    // free ride with all traffic oncoming.
    engine::Prefs::setInt(prefkeys::Learned, 1);
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    engine::Prefs::setInt(prefkeys::GameLevel, 0);
    engine::Prefs::setInt(prefkeys::GameDirection, 2);
    engine::Prefs::setString(prefkeys::LastPlayTime, engine::local_time::format(engine::local_time::now()));
    {
        PlayerMoney money;
        money.LoadMoney();
        money.AddPlayerMoney(250);
    }
    engine::Random::seed(3);

    test_support::ScriptWorld run;
    ASSERT_TRUE(run.world().loadSceneNow("universal4"));
    // Always an ad to show, the same every run, and the first one due after two game seconds.
    auto* house = run.world().find("AppServices")->getComponent<HouseAdNetwork>();
    house->fillRate = 1;
    house->seed = 5;
    house->rewardSeconds = 15;
    AdsManager& ads = *AdsManager::Instance;
    ads.delayBetweenAds = 4;

    // Full throttle, straight into the oncoming traffic, until the run is over.
    ASSERT_TRUE(run.play("", R"(
        hold Up 90
    )")) << "the run should be over long before";
    ASSERT_TRUE(run.world().find("Canvas/PlayerLose")->activeInHierarchy()) << "the run-over panel";
    ASSERT_NE(ads.HouseStage()->Screen(), nullptr) << "an interstitial after the run";
    EXPECT_FALSE(ads.HouseStage()->Screen()->rewarded());

    ASSERT_TRUE(run.play("", R"(
        expect-active AppServices/AdScreen
        wait 3.2
        press OnBtnClose
        wait 0.2
        expect-active Canvas/PlayerLose
        press OnBtnMenu
        wait-scene garage2
        press OnBtnPlay
        wait 1
    )"));
    EXPECT_EQ(ads.HouseStage()->Screen(), nullptr);
    const int before = wallet();

    ASSERT_TRUE(run.play("", R"(
        press ShowShop true
        press OnBtnFreeMoney
        wait 5
        expect-active AppServices/AdScreen/BtnSkip
        wait 10.5
        expect-inactive AppServices/AdScreen/BtnSkip
        press OnBtnClose
        wait 0.5
    )"));
    EXPECT_EQ(wallet() - before, 1000);
    EXPECT_EQ(ads.HouseStage()->Screen(), nullptr);
}

} // namespace
} // namespace game
