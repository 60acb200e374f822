// Performance upgrades: prices by count, the money test first, bars and markers, counts and
// values stored, the confirm tested again, and the race car driving the bought values.
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/garage/config_bar.h"
#include "game/progress/pref_keys.h"
#include "game/progress/upgrades_xml.h"
#include "game/race/player_car.h"
#include "tests/game/garage/garage_fixture.h"

namespace game::testing {
namespace {

// Plays upgrades through the garage's buttons: the upgrade button opens a dialog with the price or
// a refusal, and the accept button pays, raises the value and its count, and stores both. The
// tests then compare three places that must agree: the car's Upgrades, the controller's count
// string and the record read back from disk. Counts start at 1, one digit for each value with
// acceleration first, and a price is the unit times the count. Storage tests write the records
// file by hand and reopen the garage, while the range and bar tests build a bare world of their
// own.
std::string priceShown(const engine::Ref<engine::GameObject>& dialog) {
    return dialog->transform().find("Price")->gameObject().getComponent<engine::Text>()->text;
}

float width(const engine::Ref<engine::RectTransform>& r) { return r->sizeDelta.x; }

// Reads the file on each call, so it shows what was really stored and not what the garage holds in
// memory. A missing file or car gives a default item, which a test notices by its values.
UpgradeItem record(int realCarIndex) {
    const std::optional<UpgradeState> state = UpgradesXml::Load(UpgradesXml::Path());
    if (state)
        for (const UpgradeItem& item : state->Upgrades)
            if (item.CarIndex == realCarIndex) return item;
    return {};
}

// The unit is a twentieth of the car's price, 15000 / 20 = 750. The first acceleration upgrade
// costs 750 x 1 and the second 750 x 2, while braking and handling still ask 750 because their own
// counts are 1.
TEST_F(GarageTest, UpgradePricesGrowWithEachValuesOwnCount) {
    open();
    pageTo(2);  // priced 15000: unit 750
    ASSERT_EQ(shownLock().carPrice, 15000);
    ctrl->AddPlayerMoney(100000);
    TuningController& t = tuning();
    t.OnBtnUpgradeAcceleration();
    EXPECT_EQ(priceShown(gui->dialogUpgradeAcceleration), "750");
    t.OnBtnAcceptUpgradeAcceleration();
    EXPECT_EQ(money(), 100000 - 750);
    t.OnBtnUpgradeAcceleration();
    EXPECT_EQ(priceShown(gui->dialogUpgradeAcceleration), "1500");  // plain digits, no grouping
    t.OnBtnAcceptUpgradeAcceleration();
    EXPECT_EQ(money(), 100000 - 750 - 1500);
    t.OnBtnUpgradeBraking();
    EXPECT_EQ(priceShown(gui->dialogUpgradeBraking), "750");
    t.OnBtnUpgradeHandling();
    EXPECT_EQ(priceShown(gui->dialogUpgradeHandling), "750");

    // Stored at once: the value, then the counts.
    const Upgrades& u = shownUpgrades();
    EXPECT_EQ(u.curSpeed, u.minSpeed + 2 * u.upgradeSpeedValue);
    const UpgradeItem item = record(2);
    EXPECT_EQ(item.Acceleration, u.curSpeed);
    // Two purchases take the first digit from 1 to 3; the others stay at 1.
    EXPECT_EQ(item.InstalledUpgrades, "31111111");
    EXPECT_EQ(item.Braking, u.minBraking);
}

// A unit of 0 makes every price 0, so the purchase goes through with no money, yet the count still
// rises from 1 to 2.
TEST_F(GarageTest, ACarPricedZeroUpgradesForFree) {
    open();
    ASSERT_EQ(shownLock().carPrice, 0);
    tuning().OnBtnUpgradeAcceleration();
    EXPECT_EQ(priceShown(gui->dialogUpgradeAcceleration), "0");
    tuning().OnBtnAcceptUpgradeAcceleration();
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(tuning().installedUpgradesStr, "21111111");
    // A negative price counts by its size.
    shownLock().carPrice = -4000;
    // 4000 / 20 = 200: the sign is dropped, so an upgrade can never pay the player.
    EXPECT_EQ(tuning().PriceUnit(), 200);
}

// The bars read values as percentages of their width: current and next are stretched to value x
// 0.01 of it, while the maximum is a marker moved to that place.
TEST_F(GarageTest, BarsMarkersAndTheMaximum) {
    open();
    ctrl->OnBtnConfigMode();
    frames(1);
    Upgrades& u = shownUpgrades();
    ConfigBar& bar = *gui->accelerationBar->getComponent<ConfigBar>();
    const float w = bar.width;
    ASSERT_GT(w, 0);
    EXPECT_FLOAT_EQ(width(bar.curValueImg), w * u.minSpeed * 0.01f);
    EXPECT_FLOAT_EQ(width(bar.nxtValueImg), w * (u.minSpeed + u.upgradeSpeedValue) * 0.01f);
    EXPECT_FLOAT_EQ(bar.maxValueImg->anchoredPosition.x, w * u.maxSpeed * 0.01f);
    EXPECT_TRUE(shown(gui->buyAcceleration));
    EXPECT_FALSE(shown(gui->maxAcceleration));

    // The division leaves no remainder, since a range that is not a multiple of its step is
    // refused as a fault. The loop needs no money because the first car is free.
    const int steps = (u.maxSpeed - u.minSpeed) / u.upgradeSpeedValue;
    for (int i = 0; i < steps; ++i) {
        tuning().OnBtnUpgradeAcceleration();
        tuning().OnBtnAcceptUpgradeAcceleration();
    }
    EXPECT_EQ(u.curSpeed, u.maxSpeed);
    // At the maximum there is no next value, so 0 is set and the bar shrinks to nothing instead of
    // pointing past the marker.
    EXPECT_EQ(bar.nxtValue, 0);
    EXPECT_EQ(width(bar.nxtValueImg), 0);
    EXPECT_FALSE(shown(gui->buyAcceleration));
    EXPECT_TRUE(shown(gui->maxAcceleration));
    tuning().OnBtnUpgradeAcceleration();
    EXPECT_TRUE(shown(gui->dialogUpgradedToMax));
    // A confirm left open past the maximum changes nothing.
    const std::string counts = tuning().installedUpgradesStr;
    tuning().OnBtnAcceptUpgradeAcceleration();
    EXPECT_EQ(u.curSpeed, u.maxSpeed);
    EXPECT_EQ(tuning().installedUpgradesStr, counts);
}

// Both refusals would apply at first, with the value at its maximum and no money held, which shows
// that the money test comes before the other.
TEST_F(GarageTest, MoneyIsTestedFirstEvenAtTheMaximumAndAgainAtTheConfirm) {
    open();
    pageTo(2);
    Upgrades& u = shownUpgrades();
    u.curSpeed = u.maxSpeed;
    tuning().OnBtnUpgradeAcceleration();  // 750 asked, 0 held
    EXPECT_TRUE(shown(gui->dialogNoMoney));
    EXPECT_FALSE(shown(gui->dialogUpgradedToMax));
    // Without this the dialog from the first refusal would still be open, and the last check would
    // pass whatever the confirm did.
    gui->CloseDialogs();
    // Room to upgrade is given back, so lack of money is the one reason left for the confirm to
    // refuse.
    u.curSpeed = u.minSpeed;
    tuning().OnBtnAcceptUpgradeAcceleration();
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(u.curSpeed, u.minSpeed);
    EXPECT_TRUE(shown(gui->dialogNoMoney));
}

TEST_F(GarageTest, StoredValuesOutOfRangeAreResetToTheMinimumAndStored) {
    // A record written by hand: acceleration far above the range, braking below it.
    open();
    ASSERT_TRUE(UpgradesXml::Save(UpgradesXml::Path(), {{{0, 0, "51111111", "00000000", 500, 1, 0}}}));
    world_.reset();
    open();
    const Upgrades& u = shownUpgrades();
    EXPECT_EQ(u.curSpeed, u.minSpeed);
    EXPECT_EQ(u.curBraking, u.minBraking);
    EXPECT_EQ(u.curHandling, u.minHandling);
    // The file is read again to show that loading also writes the corrected values back, and not
    // just into the car.
    const UpgradeItem item = record(0);
    EXPECT_EQ(item.Acceleration, u.minSpeed);
    EXPECT_EQ(item.Braking, u.minBraking);
    EXPECT_EQ(tuning().installedUpgradesStr, "51111111");  // the count stays raised
}

// The counts are stored by position, one character each: a 10 written in full would push every
// later count one place along, so it is held at 9.
TEST_F(GarageTest, ACountNeverTakesTwoCharacters) {
    open();
    TuningController& t = tuning();
    t.installedUpgradesInt[0] = 10;
    t.SaveUpgrades();
    EXPECT_EQ(t.installedUpgradesStr, "91111111");
    EXPECT_EQ(record(0).InstalledUpgrades, "91111111");
}

TEST_F(GarageTest, RangesThatCannotWorkAreALoadErrorAndTheCarKeepsItsValues) {
    struct Case { int min, max, step; const char* fault; };
    // Each faulty row breaks one rule. With 50 to 80 by 20, the 30 between is no multiple of 20;
    // 10 to 100 by 10 makes 9 upgrades, and a count that starts at 1 and must stay one digit has
    // room for 8.
    const Case cases[] = {
        {0, 10, 2, "minSpeed: 0 is not above 0"},
        {50, 40, 2, "maxSpeed: 40 is below minSpeed"},
        {50, 60, 0, "upgradeSpeedValue: 0 is not above 0"},
        {50, 80, 20, "upgradeSpeedValue: max - min is not a multiple of it"},
        {10, 100, 10, "upgradeSpeedValue: more than 8 upgrades"},
        {50, 80, 10, ""},
    };
    engine::World world;
    engine::GameObject* car = world.createGameObject("Car");
    Upgrades* u = car->addComponent<Upgrades>();
    // Handling and braking get a valid range with no upgrades in it, so any fault reported comes
    // from the speed values.
    u->minHandling = u->maxHandling = u->minBraking = u->maxBraking = 10;
    u->upgradeHandlingValue = u->upgradeBrakingValue = 1;
    for (const Case& c : cases) {
        u->minSpeed = c.min;
        u->maxSpeed = c.max;
        u->upgradeSpeedValue = c.step;
        // 77 is not the minimum of any row, so a refused load that still reset the speed would be
        // noticed.
        u->curSpeed = 77;
        EXPECT_EQ(u->RangeFault(), c.fault);
        if (*c.fault) {
            EXPECT_FALSE(u->LoadConfig(false));
            EXPECT_EQ(u->curSpeed, 77);  // the template's own value stays
        }
    }
}

// No frame is run in this world, so the setters themselves must find the width of 300: 50 gives
// 150, 0 gives 0, and the marker for 80 stands at 240.
TEST_F(GarageTest, ABarTakesItsWidthEvenBeforeItsFirstFrame) {
    engine::World world;
    engine::GameObject* bar = world.createGameObject("Bar");
    bar->addComponent<engine::RectTransform>()->sizeDelta = {300, 30};
    ConfigBar* b = bar->addComponent<ConfigBar>();
    auto img = [&](const char* name) {
        engine::GameObject* o = world.createGameObject(name, &bar->transform());
        return engine::Ref<engine::RectTransform>(o->addComponent<engine::RectTransform>());
    };
    b->curValueImg = img("Cur");
    b->nxtValueImg = img("Nxt");
    b->maxValueImg = img("Max");
    b->SetCurValue(50);
    b->SetNxtValue(0);
    b->SetMaxValue(80);
    EXPECT_FLOAT_EQ(width(b->curValueImg), 150);
    EXPECT_FLOAT_EQ(width(b->nxtValueImg), 0);
    EXPECT_FLOAT_EQ(b->maxValueImg->anchoredPosition.x, 240);
}

// The text breaks off inside a tag, so nothing in the file can be used and no car may keep part of
// a record. Paging with Next checks twelve cars in turn, each at its minimum speed with all counts
// at 1.
TEST_F(GarageTest, ACorruptRecordsFileShowsEveryCarAtItsStartingValues) {
    open();
    test_support::writeBytes(UpgradesXml::Path(), "<Information><Upgrades><Upgrade car_index=");
    world_.reset();
    open();
    for (int i = 0; i < 12; ++i) {
        const Upgrades& u = shownUpgrades();
        EXPECT_EQ(u.curSpeed, u.minSpeed) << i;
        EXPECT_EQ(tuning().installedUpgradesStr, "11111111") << i;
        ctrl->OnBtnNext();
    }
}

} // namespace
} // namespace game::testing
