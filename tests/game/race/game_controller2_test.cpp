// The race controller in a small race scene: what it makes of the stored choices, the streaming
// thresholds, pause and the back key, and the two ends of a run in game time.
#include "engine/ui/text.h"
#include "game/modes/tutorial.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"
#include "game/services/ads_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"
#include "tests/game/race/race_scene_fixture.h"

#include <optional>

namespace game {
namespace {

using testing::kFrame;

class GameControllerTest : public testing::RaceSceneTest {
protected:
    // Looked up again on each call, because a restart brings a fresh controller and a reference
    // kept across it would point to the old one.
    GameController2& ctrl() { return *object("MAIN").getComponent<GameController2>(); }
    // Goes through the controller's current car, so it can be used only after startRace has
    // created one.
    PlayerCar& car() { return *ctrl().curCar->getComponent<PlayerCar>(); }
    std::string label(const std::string& path) { return object(path).getComponent<engine::Text>()->text; }
    float volume(const std::string& name) { return object(name).getComponent<engine::AudioSource>()->volume; }
};

// One row of stored keys and the race they should lead to. An empty optional means the key is not
// stored at all, which is a different case from a stored value out of range.
struct KeyCase {
    const char* what;
    std::optional<int> mode, level, direction, car, control;
    std::optional<float> sound;
    int wantMode, wantLevel, wantDirection;
    const char* wantCar;
    int wantControl;
    float wantSound;
};

// A missing mode gives the tutorial, mode 0, but a stored mode out of range gives mode 1. Bad
// levels, directions and cars fall back to 0: level 2 is already one too many with two levels,
// while direction 3 is still accepted and 5 is not.
TEST_F(GameControllerTest, StoredChoicesGiveTheirDefaultsAndOutOfRangeValuesAreReplaced) {
    const KeyCase cases[] = {
        {"no keys", {}, {}, {}, {}, {}, {}, 0, 0, 0, "TestCar", 0, 0.9f},
        {"mode 9", 9, {}, {}, {}, {}, {}, 1, 0, 0, "TestCar", 0, 0.9f},
        {"mode -1", -1, {}, {}, {}, {}, {}, 1, 0, 0, "TestCar", 0, 0.9f},
        {"direction 5", 2, {}, 5, {}, {}, {}, 2, 0, 0, "TestCar", 0, 0.9f},
        {"level = count", 3, 2, 3, {}, {}, {}, 3, 0, 3, "TestCar", 0, 0.9f},
        {"all valid", 4, 1, 2, 1, 1, 0.3f, 4, 1, 2, "TestCarTwo", 1, 0.3f},
        {"tutorial keeps tilt", 0, {}, {}, {}, 1, {}, 0, 0, 0, "TestCar", 0, 0.9f},
        {"car out of range", 1, {}, {}, 7, {}, {}, 1, 0, 0, "TestCar", 0, 0.9f},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one key store, so it is emptied first; otherwise "all valid" would leave
        // its car and sound to the rows after it.
        engine::Prefs::deleteAll();
        // The keys have to be stored before startRace, since the controller makes its choices from
        // them while the scene starts.
        if (c.mode) engine::Prefs::setInt(prefkeys::GameMode, *c.mode);
        if (c.level) engine::Prefs::setInt(prefkeys::GameLevel, *c.level);
        if (c.direction) engine::Prefs::setInt(prefkeys::GameDirection, *c.direction);
        if (c.car) engine::Prefs::setInt(prefkeys::SelectedCarIndex, *c.car);
        if (c.control) engine::Prefs::setInt(prefkeys::ControlType, *c.control);
        if (c.sound) engine::Prefs::setFloat(prefkeys::SoundVolume, *c.sound);
        startRace();

        EXPECT_EQ(ctrl().CurGameMode(), c.wantMode);
        EXPECT_EQ(ctrl().CurGameLevel(), c.wantLevel);
        EXPECT_EQ(ctrl().CurGameDirection(), c.wantDirection);
        ASSERT_TRUE(ctrl().curCar);
        EXPECT_EQ(ctrl().curCar->name(), c.wantCar);
        EXPECT_EQ(ctrl().curCar->transform().position(), engine::Vec3(1, 0, 5)) << "created at the start point";
        // The mode object is found by its tag, and its name then tells which of the two templates
        // was created.
        EXPECT_EQ(world_->findWithTag("Mode")->name(), c.wantMode == 0 ? "TestTutorial" : "TestMode");
        EXPECT_NE(world_->find(c.wantLevel == 0 ? "TestLevel0" : "TestLevel1"), nullptr);
        EXPECT_EQ(ctrl().controlType, c.wantControl);
        EXPECT_EQ(shown("Canvas/Controls/Tilt"), c.wantControl == 0);
        EXPECT_EQ(shown("Canvas/Controls/Buttons"), c.wantControl == 1);
        EXPECT_FLOAT_EQ(volume("SoundPlayer"), c.wantSound);
        // No row stores a music volume, so this stays at its default even when the sound volume is
        // 0.3.
        EXPECT_FLOAT_EQ(volume("MusicPlayer"), 0.9f);
        EXPECT_FLOAT_EQ(ctrl().curCar->getComponent<engine::AudioSource>()->volume, c.wantSound);
    }
}

// The distance passed in is far beyond the thresholds, which shows that a call moves each of them
// by a single step instead of looping until it has caught up. Further calls do the catching up.
TEST_F(GameControllerTest, ALongJumpAddsOneBlockAndOneCarPerSideAndTheThresholdsCatchUp) {
    startRace();
    GameController2& c = ctrl();
    EXPECT_FLOAT_EQ(c.nextBuildDistance, 70.5f);
    EXPECT_FLOAT_EQ(c.nextSpawnDistanceLeft, 33);
    EXPECT_FLOAT_EQ(c.nextSpawnDistanceRight, 21);

    c.ShowDistance(1000);
    // One block is 94 long, so the threshold goes from 70.5 to 164.5 although the distance is
    // already 1000.
    EXPECT_FLOAT_EQ(c.nextBuildDistance, 70.5f + 94);
    // The step to the next car is random, so only its range is checked: 11 to 21 on the left and
    // 21 to 40 on the right.
    EXPECT_GE(c.nextSpawnDistanceLeft, 33 + 11);
    EXPECT_LE(c.nextSpawnDistanceLeft, 33 + 21);
    EXPECT_GE(c.nextSpawnDistanceRight, 21 + 21);
    EXPECT_LE(c.nextSpawnDistanceRight, 21 + 40);
    EXPECT_EQ(label("Canvas/Game/Distance"), "1000");

    const float left = c.nextSpawnDistanceLeft, right = c.nextSpawnDistanceRight;
    // The small change in distance is enough for a second step, to 258.5, because the old
    // threshold of 164.5 is still far behind. The label shows whole metres, so its text stays the
    // same.
    c.ShowDistance(1000.4f);
    EXPECT_FLOAT_EQ(c.nextBuildDistance, 70.5f + 2 * 94);
    EXPECT_GE(c.nextSpawnDistanceLeft, left + 11);
    EXPECT_GE(c.nextSpawnDistanceRight, right + 21);
    EXPECT_EQ(label("Canvas/Game/Distance"), "1000");

    // Below every threshold nothing moves.
    c.ShowDistance(10);
    // 10 is below 258.5, so the call must leave the build threshold where the second step put it.
    EXPECT_FLOAT_EQ(c.nextBuildDistance, 70.5f + 2 * 94);
}

TEST_F(GameControllerTest, OnlyAnActiveSpawnerPutsTrafficOnEitherHalf) {
    startRace();
    // A pool of two committed cars and a spawner on four points, as the race scene has them.
    engine::resources::setRoot(savedRoot_);
    engine::GameObject* poolObject = world_->createGameObject("TrafficCars");
    // The pool is kept inactive until its prefab names are set, so that it does not start up with
    // an empty list.
    poolObject->setActive(false);
    auto* pool = poolObject->addComponent<TrafficCars>();
    pool->trafficCarPrefabName = {"Saloon", "Saloon"};
    // Activation fills the pool at once, as the size check below runs without a frame in between.
    // The committed assets must therefore still be the resource root here, and the test assets
    // return only afterwards.
    poolObject->setActive(true);
    engine::resources::setRoot(assets_);
    ASSERT_EQ(pool->trafficCars.size(), 2u);
    engine::GameObject* spawnerObject = world_->createGameObject("TrafficSpawner2");
    auto* spawner = spawnerObject->addComponent<TrafficSpawner2>();
    // Two points lie on each side of x = 0, which gives both halves of the road somewhere to put a
    // car.
    for (float x : {-3.1f, -1.1f, 1.1f, 3.1f}) {
        engine::GameObject* point = world_->createGameObject("Point", &spawnerObject->transform());
        point->transform().setLocalPosition(engine::Vec3(x, 0, 0));
        spawner->spawnPoint.emplace_back(&point->transform());
    }
    spawner->trafficCars.reset(pool);
    ctrl().trafficSpawner.reset(spawner);
    // Pooled cars exist the whole time, so a car counts as on the road only when its TrafficCar
    // component is enabled.
    auto onRoad = [&] {
        int n = 0;
        for (auto& car : pool->trafficCars) n += car->getComponent<TrafficCar>()->enabled();
        return n;
    };

    // Past both thresholds with the spawner switched off: nothing on either half.
    spawnerObject->setActive(false);
    // 1000 is past the starting thresholds of 33 and 21, so a spawner that ignored its inactive
    // state would put cars out here.
    ctrl().ShowDistance(1000);
    EXPECT_EQ(onRoad(), 0);
    EXPECT_EQ(spawner->c + spawner->d, 0);
    spawnerObject->setActive(true);
    // Even if the first call moved the thresholds, they are at most 54 and 61 by now, so 2000 is
    // past both again.
    ctrl().ShowDistance(2000);
    EXPECT_EQ(onRoad(), 2) << "one car on each half";
}

// Mute and pause are separate: coming back lifts the mute, but the run stays paused until the
// player resumes it.
TEST_F(GameControllerTest, GoingToTheBackgroundPausesTheRunAndMutesTheSoundUntilItComesBack) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    world_->input().focusLost = true;
    frames(1);
    // The input frame is advanced by hand after the world's frame, so that the next step starts
    // from fresh input and not from the same focus change.
    world_->input().beginFrame();
    EXPECT_TRUE(ctrl().isPause);
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_EQ(world_->timeScale(), 0);
    EXPECT_TRUE(world_->audio().muted());

    world_->input().focusGained = true;
    frames(1);
    world_->input().beginFrame();
    EXPECT_FALSE(world_->audio().muted());
    EXPECT_TRUE(ctrl().isPause) << "the player resumes from the pause panel";

    // A second loss while paused keeps the pause.
    world_->input().focusLost = true;
    // The back key toggles the pause, but a loss of focus must only ever set it, or leaving the
    // game twice would start the run again.
    frames(1);
    world_->input().beginFrame();
    EXPECT_TRUE(ctrl().isPause);
}

TEST_F(GameControllerTest, TheBackKeyPausesAndResumesButNotOnceTheRunIsOver) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    press(engine::Key::Back);
    EXPECT_TRUE(ctrl().isPause);
    EXPECT_EQ(world_->timeScale(), 0);
    EXPECT_TRUE(world_->audio().paused());
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_FALSE(shown("Canvas/Game"));
    EXPECT_FALSE(shown("Canvas/Controls"));

    const float t = ctrl().timeInLevel;
    // Half a second of frames at time scale 0 adds nothing to the clock, so the exact comparison
    // below holds.
    frames(30);
    EXPECT_EQ(ctrl().timeInLevel, t) << "the race clock stands still while paused";

    press(engine::Key::Back);
    EXPECT_FALSE(ctrl().isPause);
    EXPECT_EQ(world_->timeScale(), 1);
    EXPECT_FALSE(world_->audio().paused());
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_TRUE(shown("Canvas/Game"));
    EXPECT_TRUE(shown("Canvas/Controls"));

    // The continue button resumes a pause too.
    press(engine::Key::Back);
    ctrl().OnBtnContinue();
    EXPECT_FALSE(ctrl().isPause);
    EXPECT_EQ(world_->timeScale(), 1);

    object("MAIN").sendMessage("EndedFuel");
    // An empty tank ends the run after a wait of about a second, and 70 frames at 60 a second are
    // enough to cover it.
    frames(70);
    ASSERT_TRUE(ctrl().isGameOver);
    press(engine::Key::Back);
    EXPECT_FALSE(ctrl().isPause);
    EXPECT_FALSE(shown("Canvas/Pause"));
    // Time stands still because the run is over and not because of a pause, so the back key must
    // not set it going again.
    EXPECT_EQ(world_->timeScale(), 0);
}

TEST_F(GameControllerTest, ACrashWithALifeLeftShowsTheGlassAndStopsScoringForOneSecond) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    car().lifeCount = 1;  // the crash has already taken one of two lives
    // The controller is called directly, without a collision, so the life count set above is what
    // decides between going on and ending the run.
    ctrl().PlayerCrash();
    EXPECT_TRUE(shown("Canvas/Glass"));
    EXPECT_TRUE(Scores::Instance->stopScore);

    // A pause in between holds the second back.
    press(engine::Key::Back);
    // Two seconds' worth of frames pass here, twice the length of the wait, yet no game time does,
    // so the glass has to stay.
    frames(120);
    EXPECT_TRUE(shown("Canvas/Glass"));
    press(engine::Key::Back);

    // 50 frames are 0.83 s of game time, just short of the wait; the 15 after them bring it to
    // 1.08 s and past its end.
    frames(50);
    EXPECT_TRUE(shown("Canvas/Glass"));
    EXPECT_TRUE(Scores::Instance->stopScore);
    frames(15);
    EXPECT_FALSE(shown("Canvas/Glass"));
    EXPECT_FALSE(Scores::Instance->stopScore);
    EXPECT_FALSE(ctrl().isGameOver);
    EXPECT_EQ(world_->timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/Lose"));
    // Ads belong to the end of a run, so a crash that leaves a life must not show one.
    EXPECT_EQ(adsShown(), 0);
}

TEST_F(GameControllerTest, TheLastCrashPaysAtOnceAndShowsTheRunOverPanelASecondLaterAfterAnAd) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    car().lifeCount = 0;
    ctrl().PlayerCrash();
    EXPECT_TRUE(Scores::Instance->stopScore) << "paid out before the wait";
    EXPECT_TRUE(shown("Canvas/Glass"));
    // The check is made on both sides of the one-second wait: at 0.83 s the run still goes on, and
    // at 1.08 s it is over.
    frames(50);
    EXPECT_FALSE(ctrl().isGameOver);
    EXPECT_FALSE(shown("Canvas/Lose"));
    frames(15);
    EXPECT_TRUE(ctrl().isGameOver);
    EXPECT_TRUE(shown("Canvas/Lose"));
    EXPECT_EQ(world_->timeScale(), 0);
    EXPECT_TRUE(world_->audio().paused());
    EXPECT_EQ(adsShown(), 1);
}

TEST_F(GameControllerTest, TheLastCrashInTheTutorialPaysNothingAndShowsItsClosingScreen) {
    startRace();  // no keys: the tutorial
    ASSERT_EQ(ctrl().CurGameMode(), 0);
    car().lifeCount = 0;
    ctrl().PlayerCrash();
    // Scoring stops as part of the pay-out, so a score that still runs shows that the tutorial
    // skipped it.
    EXPECT_FALSE(Scores::Instance->stopScore);
    frames(65);
    EXPECT_TRUE(ctrl().isGameOver);
    EXPECT_EQ(world_->timeScale(), 0);
    // The tutorial puts up its own closing screen, so neither the glass nor the run-over panel of
    // the other modes may appear.
    EXPECT_FALSE(shown("Canvas/Glass"));
    EXPECT_FALSE(shown("Canvas/Lose"));
    EXPECT_TRUE(object("Tutorial").getComponent<Tutorial>()->finishedShown);
    EXPECT_EQ(object("MAIN").getComponent<PlayerMoneyComponent>()->playerMoney, 0);
}

TEST_F(GameControllerTest, FuelRunningOutEveryFramePaysOnceAndEndsTheRunOnceWithoutAnAd) {
    engine::Prefs::setInt(prefkeys::GameMode, 4);
    startRace();
    car().position.z += 400;  // a run of 400 m so the pay-out is visible in the wallet
    // The frames let the car's new position reach the scoring before the wallet is read and the
    // tank runs dry.
    frames(2);
    auto& wallet = *object("MAIN").getComponent<PlayerMoneyComponent>();
    // Comparing with the earlier amount keeps the check independent of money already in the
    // wallet.
    const int before = wallet.playerMoney;

    // As the fuel mode does: a request every frame until the run is over, two in one frame.
    engine::GameObject& main = object("MAIN");
    main.sendMessage("EndedFuel");
    // The limit of 120 frames is twice the expected wait. If the run never ended, the loop would
    // stop there and the assertion below would fail instead of hanging.
    for (int i = 0; i < 120 && !ctrl().isGameOver; ++i) {
        main.sendMessage("EndedFuel");
        frames(1);
    }
    ASSERT_TRUE(ctrl().isGameOver);
    EXPECT_EQ(wallet.playerMoney - before, 100) << "400 m at 0.25 per metre, once";
    EXPECT_TRUE(shown("Canvas/Lose"));
    EXPECT_EQ(world_->timeScale(), 0);
    EXPECT_TRUE(world_->audio().paused());
    EXPECT_EQ(adsShown(), 0);

    // Later requests never get past their wait and never show the panel again.
    object("Canvas/Lose").setActive(false);
    // Time scale is 0 by now, so the waits started by these requests make no progress however many
    // frames run.
    for (int i = 0; i < 60; ++i) {
        main.sendMessage("EndedFuel");
        frames(1);
    }
    EXPECT_FALSE(shown("Canvas/Lose"));
    EXPECT_EQ(wallet.playerMoney - before, 100);
}

TEST_F(GameControllerTest, ALastCrashAndAnEmptyTankInTheSameFrameEndTheRunOnce) {
    // Whichever end comes first ends the run; the other finds it over after its wait. Only the
    // crash's end shows an ad.
    struct Case { const char* what; bool fuelFirst; int ads; };
    const Case cases[] = {{"the tank first", true, 0}, {"the crash first", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::setInt(prefkeys::GameMode, 4);
        startRace();
        car().position.z += 400;
        frames(2);
        auto& wallet = *object("MAIN").getComponent<PlayerMoneyComponent>();
        const int before = wallet.playerMoney;
        car().lifeCount = 0;
        // Both ends are requested with no frame between them, so their waits run side by side and
        // only the order of the calls differs between the cases.
        if (c.fuelFirst) object("MAIN").sendMessage("EndedFuel");
        ctrl().PlayerCrash();
        if (!c.fuelFirst) object("MAIN").sendMessage("EndedFuel");
        // 65 frames are 1.08 s, enough for both waits if the end of the first did not stop the
        // clock.
        frames(65);
        ASSERT_TRUE(ctrl().isGameOver);
        EXPECT_TRUE(shown("Canvas/Lose"));
        EXPECT_EQ(adsShown(), c.ads);
        // Each end would pay 400 x 0.25 = 100 by itself, so a double pay-out would show here as
        // 200.
        EXPECT_EQ(wallet.playerMoney - before, 100) << "paid once";
        object("Canvas/Lose").setActive(false);
        frames(65);
        EXPECT_FALSE(shown("Canvas/Lose")) << "the panel is not shown again";
    }
}

TEST_F(GameControllerTest, LeavingTheRunRestoresTimeAndSound) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    // The menu button loads this scene, so a minimal one with a single object is put among the
    // test assets first.
    put("scenes/garage2.json", R"({"objects":[{"name":"Garage"}]})");
    startRace();
    // Leaving from the pause is the harder case: time and sound are stopped at that moment, and
    // the next scene must not inherit that.
    press(engine::Key::Back);
    ctrl().OnBtnRestart();
    // The scene change is complete after one frame, and the checks look at the new scene.
    frames(1);
    EXPECT_EQ(world_->activeSceneName(), "race");
    EXPECT_EQ(world_->timeScale(), 1);
    EXPECT_FALSE(world_->audio().paused());
    EXPECT_FALSE(ctrl().isPause) << "a fresh controller";

    press(engine::Key::Back);
    ctrl().OnBtnMenu();
    frames(1);
    EXPECT_EQ(world_->activeSceneName(), "garage2");
    EXPECT_EQ(world_->timeScale(), 1);
    EXPECT_FALSE(world_->audio().paused());
}

} // namespace
} // namespace game
