// The showroom: paging, instances, locks, buying, gifts, camera views and the way on.
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/garage/podium.h"
#include "game/progress/pref_keys.h"
#include "tests/game/garage/garage_fixture.h"

#include <set>

namespace game::testing {
namespace {

// Drives the garage controller by calling its button handlers directly and checks the page index,
// the stored preferences and what is on screen. Tests that need the scene call open(), which
// builds a fresh world and sets ctrl and gui again, so a pointer taken from an earlier open() must
// not be used after the next. Preferences outlive the world, so looped cases wipe or overwrite
// them before opening again. The price tests share one figure: car 1 costs 6000.
int instancesUnder(const engine::Transform& parent) { return int(parent.childCount()); }

std::string lockPrice(const GarageGUIController& gui) {
    return gui.lockIcon->getComponentInChildren<engine::Text>(true)->text;
}

TEST_F(GarageTest, PagingWrapsAndKeepsOneInstancePerCar) {
    open();
    const int n = int(ctrl->carsPrefabName.size());
    ASSERT_EQ(n, 12);
    EXPECT_EQ(ctrl->curCarIndex, 0);
    // The shown car and both neighbours exist at once.
    EXPECT_TRUE(ctrl->cars[0] && ctrl->cars[1] && ctrl->cars[size_t(n - 1)]);
    // Counting the parent's children as well as the slots catches an instance made twice: slots 0,
    // 1 and 11 must give exactly 3.
    EXPECT_EQ(instancesUnder(*ctrl->carsParent), 3);

    ctrl->OnBtnPrev();
    EXPECT_EQ(ctrl->curCarIndex, n - 1);
    ctrl->OnBtnNext();
    EXPECT_EQ(ctrl->curCarIndex, 0);
    engine::GameObject* first = ctrl->curCar.get();
    // Twelve steps from 0 pass through all the indexes and end at 0 again, so each slot has been
    // filled by now and can be dereferenced in the loop below.
    for (int i = 0; i < n; ++i) ctrl->OnBtnNext();
    EXPECT_EQ(ctrl->curCarIndex, 0);
    EXPECT_EQ(ctrl->curCar.get(), first);  // visited again: the same instance
    EXPECT_EQ(instancesUnder(*ctrl->carsParent), n);
    int active = 0;
    for (auto& car : ctrl->cars) active += car->activeSelf() ? 1 : 0;
    // Cars paged away from are kept but switched off, so one active car among twelve means none
    // was left showing.
    EXPECT_EQ(active, 1);
}

// The key is compared with exactly 1: a stored 2 leaves the car as locked as a stored 0 or no key
// at all.
TEST_F(GarageTest, ALockedCarOpensOnlyWhenItsKeyHoldsOne) {
    struct Case { const char* name; int value; bool set; bool locked; };
    const Case cases[] = {{"absent", 0, false, true}, {"0", 0, true, true}, {"2", 2, true, true}, {"1", 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also drops the last play time, which open() then writes again to keep the daily
        // gift away.
        engine::Prefs::deleteAll();
        if (c.set) engine::Prefs::setInt(prefkeys::CarOpen(1), c.value);
        open();
        ctrl->OnBtnNext();
        EXPECT_EQ(shownLock().carLocked, c.locked);
        EXPECT_EQ(shown(gui->lockIcon), c.locked);
        EXPECT_EQ(shown(gui->buyCarPanel), c.locked);
        if (c.locked) EXPECT_EQ(lockPrice(*gui), "6 000");
        else EXPECT_TRUE(shown(gui->selectCarPanel));  // open, but car 0 is still the selected one
    }
}

TEST_F(GarageTest, PricesAreGroupedFromAThousand) {
    // A single space goes before the last three digits and nowhere else: 999 has none, and 1234567
    // becomes "1234 567", with its millions not split off.
    const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {1000, "1 000"}, {2500, "2 500"},
                                                 {1234567, "1234 567"}};
    for (auto& [price, text] : cases) EXPECT_EQ(GarageController2::PriceText(price), text) << price;
}

TEST_F(GarageTest, BuyingPaysExactlyThePriceOnceAndSelectsTheCar) {
    engine::Prefs::setInt(prefkeys::PlayerMoney, 0);
    open();
    ctrl->AddPlayerMoney(10000);
    pageTo(1);
    ctrl->OnBtnBuyCar();
    EXPECT_TRUE(shown(gui->dialogBuyCar));
    ctrl->OnBtnPlayerAcceptBuyCar();
    // 10000 less the price of 6000.
    EXPECT_EQ(money(), 4000);
    EXPECT_FALSE(shown(gui->dialogBuyCar));
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::CarOpen(1)), 1);
    // The purchase stores two indexes, the place in the list and the car's own identity; for this
    // car both are 1.
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::SelectedCarIndex), 1);
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::SelectedRealCarIndex), 1);
    EXPECT_FALSE(shownLock().carLocked);
    EXPECT_TRUE(shown(gui->carModePanel));
    EXPECT_EQ(gui->lblMoney->text, "4 000");
    // A second confirm (a double tap) buys nothing more.
    ctrl->OnBtnPlayerAcceptBuyCar();
    EXPECT_EQ(money(), 4000);
}

TEST_F(GarageTest, TooLittleMoneyShowsTheNoMoneyDialogAndChangesNothing) {
    open();
    // One short of the 6000 asked, the closest balance that must still be refused.
    ctrl->AddPlayerMoney(5999);
    pageTo(1);
    ctrl->OnBtnBuyCar();
    EXPECT_TRUE(shown(gui->dialogNoMoney));
    EXPECT_FALSE(shown(gui->dialogBuyCar));
    // Even a confirm reached some other way finds the money short.
    ctrl->OnBtnPlayerAcceptBuyCar();
    EXPECT_EQ(money(), 5999);
    // Asking for the key, not its value, shows that nothing was written, not even a 0. It also
    // shows that opening the garage and paging store no selection.
    EXPECT_FALSE(engine::Prefs::hasKey(prefkeys::CarOpen(1)));
    EXPECT_FALSE(engine::Prefs::hasKey(prefkeys::SelectedCarIndex));
    EXPECT_TRUE(shownLock().carLocked);
}

TEST_F(GarageTest, GiftsOpenTheNextClosedCarOfTheList) {
    open([](GarageController2& c) { c.realCarIndexesForGift = {4, 7}; });
    // Written after open(), so GiftCar has to read the key when it is called. Car 4 is then
    // skipped and 7 opened; with both open the next call returns false, as it does for an empty
    // list.
    engine::Prefs::setInt(prefkeys::CarOpen(4), 1);
    EXPECT_TRUE(ctrl->GiftCar());
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::CarOpen(7)), 1);
    EXPECT_FALSE(ctrl->GiftCar());
    ctrl->realCarIndexesForGift.clear();
    EXPECT_FALSE(ctrl->GiftCar());
}

TEST_F(GarageTest, CameraViewsSetTheTurntableAndTheTarget) {
    open();
    Podium& podium = *ctrl->podium;
    struct Case { int view; float speed; float yaw; };
    // A yaw of -1 marks a view that leaves the podium's target alone. The loop plants -1 before
    // each call, so views 1 and 2 must still hold it afterwards, while view 3 writes 30 and views
    // 4 and 5 write 85.
    const Case cases[] = {{1, 15, -1}, {2, 0, -1}, {3, 0, 30}, {4, 0, 85}, {5, 0, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        ctrl->podiumRotation = {0, -1, 0};
        ctrl->camViewTune = false;
        ctrl->CamView(c.view);
        EXPECT_EQ(podium.speed, c.speed);
        EXPECT_EQ(ctrl->podiumRotation.y, c.yaw);
        // Views count from 1 and camera points from 0, so view 4 looks from camPoint[3].
        EXPECT_EQ(ctrl->tuneCam.get(), ctrl->camPoint[size_t(c.view - 1)].get());
        EXPECT_TRUE(ctrl->camViewTune);
    }
    // A view outside 1-5 only starts the glide again.
    ctrl->camViewTune = false;
    ctrl->CamView(7);
    EXPECT_TRUE(ctrl->camViewTune);
    // Target and speed are still those of view 5, the last case of the loop.
    EXPECT_EQ(ctrl->tuneCam.get(), ctrl->camPoint[4].get());
    EXPECT_EQ(podium.speed, 0);

    // The glide brings the camera to the target and, in views 3 and 4, turns the podium.
    ctrl->CamView(4);
    // 400 frames of 1/60 s are about 6.7 s, well beyond the two seconds a glide lasts.
    frames(400);
    EXPECT_NEAR(glm::distance(ctrl->cam->position(), ctrl->camPoint[3]->position()), 0, 0.01);
    EXPECT_NEAR(ctrl->podiumTransform->eulerAngles().y, 85, 0.5);
}

TEST_F(GarageTest, ManualRotationTurnsTheCarWithThePointerAndEndsWhereItStarted) {
    open();
    ctrl->OnBtnManualRotate();
    EXPECT_EQ(ctrl->mode, Mode::manualRotateMode);
    EXPECT_TRUE(ctrl->podium->manualRotation);
    EXPECT_FALSE(shown(gui->upPanel));
    EXPECT_FALSE(shown(gui->leftBtn));
    // 150 frames are 2.5 s.
    frames(150);  // the glide stops after two seconds
    EXPECT_FALSE(ctrl->camViewTune);
    // A press alone does not turn it; dragging round it does.
    Podium& podium = *ctrl->podium;
    const float before = podium.transform().eulerAngles().y;
    world_->input().pointer = {900, 360};
    podium.onMouseDown();
    // This drag happens where the press was made, so the pointer has not moved and the yaw must
    // stay put.
    podium.onMouseDrag();
    // The difference is wrapped because a yaw that passes 360 starts again at 0.
    EXPECT_NEAR(engine::math::wrapAngle(podium.transform().eulerAngles().y - before), 0, 0.01);
    // Seen from the point (640, 360), the pointer goes from (900, 360) a quarter of the way round;
    // the check asks for a turn of more than 20 degrees in either direction.
    world_->input().pointer = {640, 100};
    podium.onMouseDrag();
    EXPECT_GT(std::abs(engine::math::wrapAngle(podium.transform().eulerAngles().y - before)), 20);
    // Back (or the button again) leaves it: to the buy screen on a locked car.
    ctrl->OnBtnNext();  // paging does nothing here
    EXPECT_EQ(ctrl->curCarIndex, 0);
    ctrl->OnBtnBack();
    EXPECT_EQ(ctrl->mode, Mode::carMode);
    EXPECT_FALSE(podium.manualRotation);
    EXPECT_TRUE(ctrl->camViewTune);
    // pageTo loops until the index is reached, so it would never return if leaving the mode had
    // not given paging back.
    pageTo(1);
    ctrl->OnBtnManualRotate();
    ctrl->OnBtnManualRotate();
    EXPECT_EQ(ctrl->mode, Mode::buyMode);
}

TEST_F(GarageTest, BackFromTheCarScreenReturnsToTheMenuWithTheSelectedCar) {
    engine::Prefs::setInt(prefkeys::CarOpen(2), 1);
    open();
    pageTo(2);
    ctrl->OnBtnSelectCar();
    // Moves the shown car away from the selected one, so that the return to car 2 below can only
    // come from the selection.
    pageTo(5);
    ctrl->OnBtnConfigMode();
    ctrl->OnBtnBack();
    EXPECT_EQ(ctrl->mode, Mode::carMode);
    EXPECT_TRUE(shown(ctrl->garageGui));
    // The first Back left the config screen with the garage still up; this one leaves the garage,
    // shows car 2 again and aims the camera at view 2.
    ctrl->OnBtnBack();
    EXPECT_EQ(ctrl->curCarIndex, 2);
    EXPECT_FALSE(shown(ctrl->garageGui));
    EXPECT_TRUE(shown(ctrl->menuGui));
    EXPECT_EQ(ctrl->tuneCam.get(), ctrl->camPoint[1].get());
}

TEST_F(GarageTest, PlayGoesOnAfterATenthOfASecondAndKeepsTheSelectionOnALockedCar) {
    struct Case { const char* name; bool learned; const char* scene; };
    for (const Case& c : {Case{"tutorial first", false, "logo"}, Case{"learned", true, "fixture"}}) {
        SCOPED_TRACE(c.name);
        engine::Prefs::deleteAll();
        if (c.learned) engine::Prefs::setInt(prefkeys::Learned, 1);
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, 0);
        open([](GarageController2& g) {
            // Two different scene names let the last check tell which way was taken.
            g.nextScene = "fixture";
            g.tutorialScene = "logo";
        });
        pageTo(3);  // locked
        ctrl->OnBtnFrwd();
        EXPECT_TRUE(shown(gui->loadingLbl));
        EXPECT_FALSE(shown(gui->btnPlay));
        EXPECT_EQ(engine::Prefs::getInt(prefkeys::SelectedCarIndex), 0);
        // Three frames are 0.05 s, still short of the tenth of a second; the five that follow make
        // it 0.13 s.
        frames(3);
        EXPECT_EQ(world_->activeSceneName(), "garage2");
        frames(5);
        EXPECT_EQ(world_->activeSceneName(), c.scene);
        // The game mode is written only on the way to the tutorial, as 0. The key itself is
        // checked so that a stored 0 is not confused with no entry.
        EXPECT_EQ(engine::Prefs::hasKey(prefkeys::GameMode), !c.learned);
        if (!c.learned) {
            EXPECT_EQ(engine::Prefs::getInt(prefkeys::GameMode), 0);
        }
    }
}

TEST_F(GarageTest, AStoredCarIndexOutsideTheListShowsCarZero) {
    // With twelve cars the valid indexes are 0 to 11, so 12 is the first one past the end.
    for (int stored : {-1, 12, 99}) {
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, stored);
        open();
        EXPECT_EQ(ctrl->curCarIndex, 0) << stored;
        EXPECT_EQ(ctrl->selCarIndex, 0) << stored;
    }
}

TEST_F(GarageTest, ABrokenTemplateIsLeftOutAndTheRestStillShow) {
    // Capturing begins before open() so that errors logged while the scene loads are caught too.
    engine::log::Capture log;
    // The bad name takes index 1 and pushes Compact to 2. It goes in before the first frame, when
    // the controller has not yet started on the list.
    open([](GarageController2& g) { g.carsPrefabName.insert(g.carsPrefabName.begin() + 1, "NoSuchCar"); });
    EXPECT_EQ(ctrl->curCarIndex, 0);
    ctrl->OnBtnNext();
    EXPECT_EQ(ctrl->curCarIndex, 2);  // passed over
    // rfind from position 0 is a starts-with test, so anything after the template's name is
    // allowed.
    EXPECT_EQ(ctrl->curCar->name().rfind("Compact", 0), 0u) << ctrl->curCar->name();
    ctrl->OnBtnPrev();
    EXPECT_EQ(ctrl->curCarIndex, 0);
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.find("Garage/NoSuchCar") != std::string::npos ? 1 : 0;
    EXPECT_GE(errors, 1);
}

TEST_F(GarageTest, ACarWhoseRecordIndexDiffersFromItsIdentityIsNotSound) {
    // A world of its own, built by hand: the check is static and needs neither the garage scene
    // nor the controller.
    engine::World world;
    engine::GameObject* car = world.createGameObject("Odd");
    car->addComponent<CarLocked>()->realCarIndex = 4;
    engine::GameObject* root = world.createGameObject("Tuning", &car->transform());
    root->setTag("Tuning");
    Upgrades* u = root->addComponent<Upgrades>();
    u->carIndex = 4;
    EXPECT_EQ(GarageController2::TemplateFault(*car), "");
    // Changing one of the two indexes is enough, and the message names both values.
    u->carIndex = 5;
    EXPECT_EQ(GarageController2::TemplateFault(*car), "Upgrades.carIndex: 5 differs from CarLocked.realCarIndex 4");
    engine::GameObject* bare = world.createGameObject("Bare");
    // This object has no Upgrades either, yet the missing CarLocked is what gets reported.
    EXPECT_EQ(GarageController2::TemplateFault(*bare), "CarLocked: missing");
}

} // namespace
} // namespace game::testing
