// The garage as a player meets it, through the real input path: page to a car, buy it, upgrade
// its acceleration twice, and drive the next race with the upgraded top speed.
#include "engine/storage/prefs.h"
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
};

TEST_F(GarageFlowTest, BuyACarUpgradeItAndDriveTheUpgradedTopSpeed) {
    PlayerMoney wallet;
    wallet.AddPlayerMoney(50000);
    engine::Prefs::setInt(prefkeys::Learned, 1);
    engine::Prefs::setInt(prefkeys::GameMode, 1);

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

} // namespace
} // namespace game
