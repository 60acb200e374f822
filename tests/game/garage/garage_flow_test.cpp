// The garage as a player meets it, through the real input path: buying and upgrading a car, and
// tuning one, each checked in the next race.
#include "engine/render/mesh_renderer.h"
#include "engine/storage/prefs.h"
#include "game/garage/color_setting.h"
#include "game/garage/low_rider.h"
#include "game/progress/pref_keys.h"
#include "game/progress/player_money.h"
#include "game/progress/upgrades_xml.h"
#include "game/race/player_car.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class GarageFlowTest : public test_support::SandboxTest {
protected:
    GarageFlowTest() : SandboxTest("garage-flow") {}

    // A player who has done the tutorial and has `money`: play goes on to the selection.
    void SetUp() override {
        SandboxTest::SetUp();
        engine::Prefs::setInt(prefkeys::Learned, 1);
        engine::Prefs::setInt(prefkeys::GameMode, 1);
    }
    static void give(int money) {
        PlayerMoney wallet;
        wallet.AddPlayerMoney(money);
    }
};

TEST_F(GarageFlowTest, BuyACarUpgradeItAndDriveTheUpgradedTopSpeed) {
    give(50000);

    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("garage2", R"(
        press OnBtnPlay
        wait 0.2
        press OnBtnNext
        press OnBtnNext
        expect-text GarageCanvas/GarageGui/LockIcon/Price "15 000"
        press OnBtnBuyCar
        press OnBtnPlayerAcceptBuyCar
        expect-inactive LockIcon
        expect-pref Car2Open 1
        expect-pref SelectedCarIndex 2
        expect-pref SelectedRealCarIndex 2
        press OnBtnConfigMode
        press OnBtnUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/DialogUpgradeAcceleration/Price 750
        press OnBtnAcceptUpgradeAcceleration
        press OnBtnUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/DialogUpgradeAcceleration/Price 1500
        press OnBtnAcceptUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/UpPanel/MoneyBox/Money "32 750"
        expect-pref PlayerMoney 32750
        press OnBtnFrwd
        wait-scene select
        press OnBtnMode 1
        press OnBtnLevel 0
        press OnBtnDirection 0
        wait-scene universal4
    )"));

    UpgradesXml records;
    records.LoadOrCreate();
    EXPECT_EQ(records.LoadUpgrades(2), "31111111");
    const int upgraded = records.LoadAcceleration(2);

    engine::GameObject* car = run.world().findWithTag("Player");
    ASSERT_TRUE(car);
    const PlayerCar* driven = car->getComponent<PlayerCar>();
    ASSERT_TRUE(driven);
    EXPECT_EQ(car->name().rfind("Sedan", 0), 0u) << car->name();
    // The Sedan starts at 44 with steps of 3.
    EXPECT_EQ(upgraded, 44 + 2 * 3);
    EXPECT_EQ(driven->maxSpeed, float(upgraded));
}

// Tuning: buy a bonnet, lower the car, paint it, and find the race car carrying them.
TEST_F(GarageFlowTest, BuyABonnetLowerTheCarPaintItAndRaceItSo) {
    give(5000);

    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("garage2", R"(
        press OnBtnPlay
        wait 0.2
        press OnBtnTuningMode
        press OnBtnCategory 1
        press OnBtnNext
        expect-active GarageCanvas/GarageGui/SelectTunePanel/BtnBuyTune
        press OnBtnBuyTune
        press OnBtnPlayerAcceptBuyTune
        expect-text GarageCanvas/GarageGui/UpPanel/MoneyBox/Money "4 500"
        press OnBtnBack
        press OnBtnCategory 7
        press OnBtnNext
        press OnBtnNext
        press OnBtnSelectTune
        press OnBtnBack
        press OnBtnBack
        press OnBtnPaintMode
        press OnBtnColor 1
        press OnBtnBack
        press OnBtnFrwd
        wait-scene select 5
    )"));
    // The selection scene's choices are the stored ones; go on into the race.
    ASSERT_TRUE(run.play("universal4", "wait 0.1"));
    engine::GameObject* car = run.world().findWithTag("Player");
    ASSERT_TRUE(car);
    engine::Transform* scoop = car->transform().find("Body/TuneScoop");
    ASSERT_TRUE(scoop);
    EXPECT_TRUE(scoop->gameObject().activeSelf());
    const LowRider* rider = car->getComponentInChildren<LowRider>();
    ASSERT_TRUE(rider);
    EXPECT_NEAR(car->transform().find("Body")->localPosition().y, -rider->height[2], 1e-5);
    const ColorSetting* paint = car->getComponentInChildren<ColorSetting>();
    ASSERT_TRUE(paint);
    const engine::Color hull = car->transform().find("Body/Hull")->gameObject().getComponent<engine::MeshRenderer>()->currentMaterial().color;
    EXPECT_NEAR(hull.r, paint->carColors[1].r, 1e-4);
    EXPECT_NEAR(hull.g, paint->carColors[1].g, 1e-4);
    EXPECT_NEAR(hull.b, paint->carColors[1].b, 1e-4);
}

} // namespace
} // namespace game
