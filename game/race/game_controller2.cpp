/*
 * Builds a run from the stored choices and then steers it until it ends. awake() creates the mode,
 * the level and the car, and start() wires cameras, volumes, input and HUD to them, so it relies
 * on awake() having run. From then on the car's distance reports drive road and traffic, while
 * keys and HUD buttons go through the same pause and camera methods. Pause and both ends of a run
 * share the world's time scale and the audio pause; isGameOver makes sure that only one end takes
 * effect.
 */
#include "game/race/game_controller2.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_state.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/core/car_roster.h"
#include "game/core/game_types.h"
#include "game/core/mode_rules.h"
#include "game/core/text_format.h"
#include "game/garage/tuning_controller.h"
#include "game/modes/tutorial.h"
#include "game/modes/tutorial_mode.h"
#include "game/progress/pref_keys.h"
#include "game/race/camera_control.h"
#include "game/race/cam_fix_to.h"
#include "game/race/follow_target.h"
#include "game/race/gui_controller.h"
#include "game/race/input_controller.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics2.h"
#include "game/traffic/city_builder.h"
#include "game/traffic/traffic_spawner2.h"

#include <string>

namespace game {

namespace {

// Used for both music and sound while the player has stored no volume.
constexpr float kDefaultVolume = 0.9f;
constexpr float kEndDelay = 1.0f;  // game seconds between the end of a run and its panel

engine::AudioSource* audioOf(const engine::GameObject* object) {
    // Passes a null object through as a null source, so the result of a failed find can be handed
    // in directly.
    return object ? object->getComponent<engine::AudioSource>() : nullptr;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->setActive(shown);
}

// The stored value when it lies in [0, count), else `fallback`; `absent` without a stored key.
int storedIndex(const char* key, int count, int fallback, int absent) {
    if (!engine::Prefs::hasKey(key)) return absent;
    const int value = engine::Prefs::getInt(key);
    return value >= 0 && value < count ? value : fallback;
}

// The real car index of a car-list position: the roster's, or the one the garage stored beside
// the selection for a position the roster does not know.
int realCarIndexOf(int carIndex) {
    if (carIndex >= 0 && carIndex < int(kCarRoster.size())) return kCarRoster[size_t(carIndex)].realCarIndex;
    return engine::Prefs::getInt(prefkeys::SelectedRealCarIndex, 0);
}

engine::GameObject* createAtOrigin(engine::World& world, const std::string& path) {
    return world.instantiate(path, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
}

} // namespace

void GameController2::awake() {
    engine::World& w = world();
    soundPlayer.reset(audioOf(w.find("SoundPlayer")));

    // Mode: absent means the player has never chosen one, which is the tutorial's first run.
    curGameMode = storedIndex(prefkeys::GameMode, Constants::MODE_COUNT, Constants::FREE_RIDE_MODE,
                              Constants::TUTORIAL_MODE);
    // A mode kept from another car (a free ride stored before the tank was chosen) is not one
    // this car drives: it gets the mode it drives first instead.
    if (const int car = realCarIndexOf(engine::Prefs::getInt(prefkeys::SelectedCarIndex, 0));
        !mode_rules::allowed(curGameMode, car)) {
        // The check uses the real car index, not the list position, since two positions may stand
        // for cars with different rules only through that index.
        const int mode = mode_rules::closestAllowed(curGameMode, car);
        engine::log::warning("RACE", "car " + std::to_string(car) + " does not drive mode " +
                                         std::to_string(curGameMode) + "; driving mode " + std::to_string(mode));
        curGameMode = mode;
    }
    // The stored mode was checked against MODE_COUNT, not against this list, so a shorter list of
    // names has to be caught here before it is indexed.
    if (curGameMode < int(gameModeName.size())) {
        if (!createAtOrigin(w, "Modes/" + gameModeName[size_t(curGameMode)]))
            engine::log::error("RACE", "mode template missing for mode " + std::to_string(curGameMode));
    } else {
        engine::log::error("RACE", "no mode template named for mode " + std::to_string(curGameMode));
    }

    // The bound is the list's own size, so the index fits whenever the list has entries. An empty
    // list still yields 0, which is why the next line tests for that before indexing.
    curGameLevel = storedIndex(prefkeys::GameLevel, int(gameLevelName.size()), 0, 0);
    if (!gameLevelName.empty()) {
        if (engine::GameObject* level = createAtOrigin(w, "Levels/" + gameLevelName[size_t(curGameLevel)]))
            cityBuilder.reset(level->getComponentInChildren<CityBuilder>(true));
    } else {
        engine::log::error("RACE", "no level templates named");
    }

    // Directions run from 0 to 3; a missing or out-of-range value becomes 0.
    curGameDirection = storedIndex(prefkeys::GameDirection, 4, 0, 0);

    // Here the selection is a position in carPrefabName, unlike the real car index used for the
    // mode check above.
    int carIndex = engine::Prefs::getInt(prefkeys::SelectedCarIndex, 0);
    if (carIndex < 0 || carIndex >= int(carPrefabName.size())) {
        engine::log::warning("RACE", "car index " + std::to_string(carIndex) + " has no car template; using car 0");
        carIndex = 0;
    }
    // Car 0, the fallback above, does not exist either when the list is empty.
    if (!carPrefabName.empty()) {
        engine::Vec3 pos(0);
        engine::Quat rot(1, 0, 0, 0);
        // Without a start point the car is created at the origin.
        if (engine::Transform* sp = startPoint.get()) {
            pos = sp->position();
            rot = sp->rotation();
        }
        curCar.reset(w.instantiate("Cars/" + carPrefabName[size_t(carIndex)], pos, rot));
    }
    if (!curCar) engine::log::error("RACE", "no player car created");

    // ShowDistance() compares the travelled distance with these: the first right spawn comes past
    // 21 m, the first left one past 33 m and the first new road block past 70.5 m.
    nextSpawnDistanceRight = kFirstSpawnRight;
    nextBuildDistance = kFirstBuildDistance;
    nextSpawnDistanceLeft = kFirstSpawnLeft;
}

void GameController2::start() {
    engine::World& w = world();
    // Without a "MAIN" object both references stay empty, so each later use tests them first.
    if (engine::GameObject* main = w.findWithTag("MAIN")) {
        guiCtrl.reset(main->getComponent<GUIController>());
        inputCtrl.reset(main->getComponent<InputController>());
    }
    // The spawner may come with the level instead of the scene.
    if (!trafficSpawner) trafficSpawner.reset(w.findObjectOfType<TrafficSpawner2>());

    engine::GameObject* car = curCar.get();
    PlayerCar* playerCar = car ? car->getComponent<PlayerCar>() : nullptr;

    if (engine::GameObject* rig = w.findWithTag("MainCamera")) cameraCtrl.reset(rig->getComponent<CameraControl>());
    if (CameraControl* cams = cameraCtrl.get()) {
        // Has to come before curCamNum is read, so that the car is told the camera this call
        // leaves selected.
        cams->InitCamera();
        if (playerCar) playerCar->usedCamera = cams->curCamNum;
        if (car) cams->SetTargetCam0(&car->transform());
        if (engine::GameObject* driver = w.findWithTag("DriverPos")) cams->SetTargetCam1(&driver->transform());
        if (car)
            cams->SetTargetCam2(&car->transform(), playerCar ? playerCar->cam2Distance : 0.0f,
                                playerCar ? playerCar->cam2Height : 0.0f);
    }

    const float sound = engine::Prefs::getFloat(prefkeys::SoundVolume, kDefaultVolume);
    const float music = engine::Prefs::getFloat(prefkeys::MusicVolume, kDefaultVolume);
    if (auto* src = audioOf(w.find("MusicPlayer"))) src->setVolume(music);
    if (auto* src = audioOf(w.find("SoundPlayer"))) src->setVolume(sound);
    // The player's car exists by now because awake() created it; its source also sets the level
    // for CarSound.
    if (auto* src = audioOf(w.findWithTag("Player"))) src->setVolume(sound);

    // The tutorial teaches tilting, whatever the player chose elsewhere.
    if (curGameMode == Constants::TUTORIAL_MODE) controlType = 0;
    else if (engine::Prefs::hasKey(prefkeys::ControlType)) controlType = engine::Prefs::getInt(prefkeys::ControlType);
    // Without a stored choice controlType keeps the value set in the scene data. Input and HUD
    // must be given the same one.
    if (inputCtrl) inputCtrl->InputType(controlType);
    if (guiCtrl) guiCtrl->InputType(controlType);

    if (car) {
        if (TuningController* tuning = TuningController::Instance.get()) tuning->SetCurrentCarGame(car->transform());
        if (Scores* scores = Scores::Instance.get()) scores->SetPlayer(car->transform());
        if (auto* playerCar = car->getComponent<PlayerCar>(); playerCar && guiCtrl) guiCtrl->ShowLives(playerCar->lifeCount);
    }
}

void GameController2::update() {
    const engine::InputState& in = world().input();
    auto pressed = [&](engine::Key k) { return in.pressed[size_t(k)]; };
    if (pressed(engine::Key::Back) && !isGameOver) SetPause();
    // Keyboard and controller shortcuts of the HUD buttons.
    if (pressed(engine::Key::Pause) && !isGameOver) SetPause();
    // Camera and fire keys are ignored while a panel is up, as the run is standing still.
    if (!isPause && !isGameOver) {
        if (pressed(engine::Key::Camera)) OnBtnCamera();
        if (pressed(engine::Key::Fire)) OnBtnFire();
    }
    timeInLevel += world().deltaTime();
}

// A plain toggle that does not look at isGameOver. The keys, the pause button and the focus
// handler test it first, because toggling after the end could set the frozen world moving again.
void GameController2::SetPause() {
    isPause = !isPause;
    world().audio().setPaused(isPause);
    if (guiCtrl) guiCtrl->Pause(isPause);
    // Saved before the scale is set to 0 and only on the way in. Saving afterwards would store 0
    // and the run would never resume; a run at 0.5 goes back to 0.5.
    if (isPause) scaleBeforePause_ = world().timeScale();
    world().setTimeScale(isPause ? 0.0f : scaleBeforePause_);
}

void GameController2::onApplicationFocus(bool focused) {
    // The isPause test matters because SetPause() toggles: losing focus behind an open pause panel
    // would otherwise resume the run. Regaining focus does not resume it.
    if (!focused && !isGameOver && !isPause) SetPause();
}

void GameController2::OnBtnPause() {
    PlayClick();
    if (!isGameOver) SetPause();
}

void GameController2::PlayClick() {
    if (engine::AudioSource* click = soundPlayer.get()) click->play();
}

void GameController2::OnBtnRestart() {
    engine::World& w = world();
    if (Analytics2* analytics = Analytics2::Instance.get()) analytics->LevelRestarted(w.activeSceneName());
    PlayClick();
    // A pause or the end of the run leaves the scale at 0 and the audio paused. Both are put back
    // here, so the new run does not depend on the scene load to do it.
    w.setTimeScale(1);
    w.audio().setPaused(false);
    w.loadScene(w.activeSceneName());
}

void GameController2::OnBtnMenu() {
    PlayClick();
    // Undoes the freeze of a pause or a finished run before leaving, as in OnBtnRestart().
    world().setTimeScale(1);
    world().audio().setPaused(false);
    world().loadScene(menuScene);
}

void GameController2::OnBtnContinue() {
    PlayClick();
    // Resumes only because the game is paused when the button is pressed; called in a moving run
    // it would pause it.
    SetPause();
}

void GameController2::OnBtnCamera() {
    PlayClick();
    CameraControl* cams = cameraCtrl.get();
    if (!cams) return;
    // Cycles through cameras 0, 1 and 2: from 1 it goes to 2, and from 2 the sum 3 is above 2, so
    // it wraps to 0.
    cams->curCamNum = cams->curCamNum + 1 > 2 ? 0 : cams->curCamNum + 1;
    cams->SetCamera();
    if (engine::GameObject* car = curCar.get())
        if (auto* playerCar = car->getComponent<PlayerCar>()) playerCar->usedCamera = cams->curCamNum;
    engine::Prefs::setInt(prefkeys::CamIndex, cams->curCamNum);
}

void GameController2::OnBtnFire() {
    PlayClick();
    // The controller does not know the mode's type: it finds the object by tag and sends the
    // message by name. A mode without a fire action lets it pass without complaint.
    if (engine::GameObject* mode = world().findWithTag("Mode"))
        mode->sendMessage("OnBtnFire", {}, engine::SendOptions::DontRequireReceiver);
}

void GameController2::ShowDistance(float distance) {
    // One step per threshold and call, even after a long frame: the thresholds catch up over the
    // next reports instead of dumping a burst of blocks and cars at once.
    if (distance > nextBuildDistance) {
        if (CityBuilder* builder = cityBuilder.get()) builder->Build();
        // With the first threshold at 70.5, a report of 200 m builds one block and moves it to
        // 164.5; the next report builds another and moves it to 258.5, where it waits. The step is
        // taken even without a builder.
        nextBuildDistance += kBuildStep;
    }
    TrafficSpawner2* spawner = trafficSpawner.get();
    const bool spawnerActive = spawner && spawner->gameObject().activeInHierarchy();
    if (distance > nextSpawnDistanceLeft) {
        if (spawnerActive) spawner->Spawn(RoadLine::Left);
        // Drawn anew each time, so after 33 the next threshold lies between 44 and 54 m. It
        // advances even while the spawner is inactive, so no backlog of cars is waiting when it
        // comes back.
        nextSpawnDistanceLeft += engine::Random::range(11.0f, 21.0f);
    }
    if (distance > nextSpawnDistanceRight) {
        // The left spawn may have run game code; look the spawner up again.
        spawner = trafficSpawner.get();
        if (spawner && spawner->gameObject().activeInHierarchy()) spawner->Spawn(RoadLine::Right);
        // Wider gaps than on the left, so the right side gets fewer spawns over the same distance.
        nextSpawnDistanceRight += engine::Random::range(21.0f, 40.0f);
    }
    if (guiCtrl) guiCtrl->ShowDistance(format::whole(distance));
}

// Reports every crash to analytics, whether or not lives are left; PlayerLose() decides if the run
// goes on.
void GameController2::PlayerCrash() {
    startCoroutine(PlayerLose());
    if (Analytics2* analytics = Analytics2::Instance.get()) {
        const std::string carName = curCar ? curCar->name() : std::string();
        analytics->GameInfo(world().activeSceneName(), carName, std::to_string(timeInLevel));
    }
}

engine::Task GameController2::PlayerLose() {
    if (guiCtrl) setShown(guiCtrl->brokenGlass, true);

    PlayerCar* playerCar = curCar ? curCar->getComponent<PlayerCar>() : nullptr;
    if (playerCar && guiCtrl) guiCtrl->ShowLives(playerCar->lifeCount);
    // The car has already taken the life off. A crash that leaves 2 lives only holds the score for
    // a second and clears the glass, while one that leaves 0, or a missing car, falls through to
    // the end of the run.
    if (playerCar && playerCar->lifeCount != 0) {
        if (Scores* scores = Scores::Instance.get()) scores->stopScore = true;
        co_await engine::WaitForSeconds{kEndDelay};
        if (guiCtrl) setShown(guiCtrl->brokenGlass, false);
        if (Scores* scores = Scores::Instance.get()) scores->stopScore = false;
        co_return;
    }

    const bool tutorial = curGameMode == Constants::TUTORIAL_MODE;
    if (!tutorial)
        if (Scores* scores = Scores::Instance.get()) scores->PlayerCrashed();
    // The wait counts game seconds, so it must come before the time scale drops to 0, or it would
    // not finish. A pause in between stretches it.
    co_await engine::WaitForSeconds{kEndDelay};
    // The fuel running out in the same second may already have ended the run.
    if (isGameOver) co_return;
    // Set before the world is frozen: from here the pause keys do nothing, and a fuel request
    // still waiting gives up when it wakes.
    isGameOver = true;
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowAds();
    world().setTimeScale(0);
    world().audio().setPaused(true);
    if (!tutorial) {
        if (guiCtrl) guiCtrl->Crashed();
        co_return;
    }
    // The tutorial shows its own finish instead of the crash panel, so the broken glass is cleared
    // first.
    if (guiCtrl) setShown(guiCtrl->brokenGlass, false);
    if (TutorialMode* mode = world().findObjectOfType<TutorialMode>())
        if (Tutorial* t = mode->tutorial.get()) t->ShowFinished();
}

// Ends the run as the last crash does, but without the lives check, the ads or the tutorial's
// finish.
engine::Task GameController2::EndedFuel() {
    if (Scores* scores = Scores::Instance.get()) scores->PlayerCrashed();
    co_await engine::WaitForSeconds{kEndDelay};
    // Requests arrive every frame; requests of the same frame would otherwise all end the run.
    if (isGameOver) co_return;
    // The same flag PlayerLose() sets, so whichever of the two wakes first ends the run and the
    // other returns.
    isGameOver = true;
    world().setTimeScale(0);
    world().audio().setPaused(true);
    if (guiCtrl) guiCtrl->Crashed();
}

// Registers what is set from outside and the methods reachable by name. References found at run
// time and the distance thresholds are left out, as awake() and start() fill them; trafficSpawner
// is listed, and start() searches for one only if it is empty.
void GameController2::describe(engine::TypeBuilder<GameController2>& t) {
    t.field("gameModeName", &GameController2::gameModeName)
     .field("gameLevelName", &GameController2::gameLevelName)
     .field("startPoint", &GameController2::startPoint)
     .field("carPrefabName", &GameController2::carPrefabName)
     .field("menuScene", &GameController2::menuScene)
     .field("trafficSpawner", &GameController2::trafficSpawner)
     .field("controlType", &GameController2::controlType)
     .method("SetPause", &GameController2::SetPause)
     .method("OnBtnPause", &GameController2::OnBtnPause)
     .method("OnBtnRestart", &GameController2::OnBtnRestart)
     .method("OnBtnMenu", &GameController2::OnBtnMenu)
     .method("OnBtnContinue", &GameController2::OnBtnContinue)
     .method("OnBtnCamera", &GameController2::OnBtnCamera)
     .method("OnBtnFire", &GameController2::OnBtnFire)
     .method("ShowDistance", &GameController2::ShowDistance)
     .method("PlayerCrash", &GameController2::PlayerCrash)
     .method("PlayerLose", &GameController2::PlayerLose)
     .method("EndedFuel", &GameController2::EndedFuel);
}

ENGINE_COMPONENT(GameController2)

} // namespace game
