#pragma once
// The race controller on the "MAIN" object: reads the run's choices, creates the mode, the road
// and the player's car, wires the HUD, input and cameras, streams road blocks and traffic by
// distance, and runs pause, restart, menu, camera and fire and the two ends of a run (the last
// crash, an empty fuel tank).
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class CameraControl;
class TrafficSpawner2;
class GUIController;
class InputController;
class CityBuilder;

class GameController2 : public engine::Component {
public:
    // Distances along the road (+z) from the car's start, in metres.
    static constexpr float kFirstBuildDistance = 70.5f;
    static constexpr float kBuildStep = 94.0f;
    static constexpr float kFirstSpawnLeft = 33.0f;
    static constexpr float kFirstSpawnRight = 21.0f;

    std::vector<std::string> gameModeName;   // "Modes/" + name, one per mode 0-6
    std::vector<std::string> gameLevelName;  // "Levels/" + name, one per road
    engine::Ref<engine::Transform> startPoint;
    std::vector<std::string> carPrefabName;  // "Cars/" + name, one per car index
    std::string menuScene = "garage2";
    engine::Ref<CameraControl> cameraCtrl;
    engine::Ref<TrafficSpawner2> trafficSpawner;
    bool isPause = false;
    bool isGameOver = false;
    engine::Ref<engine::GameObject> curCar;
    float timeInLevel = 0;                   // game seconds since the start
    engine::Ref<engine::AudioSource> soundPlayer;  // the buttons' click
    int controlType = 0;                     // 0 tilt, 1 steering buttons
    engine::Ref<GUIController> guiCtrl;
    engine::Ref<InputController> inputCtrl;
    engine::Ref<CityBuilder> cityBuilder;
    int curGameMode = 0;
    int curGameLevel = 0;
    int curGameDirection = 0;
    float nextBuildDistance = kFirstBuildDistance;
    float nextSpawnDistanceLeft = kFirstSpawnLeft;
    float nextSpawnDistanceRight = kFirstSpawnRight;

    int CurGameMode() const { return curGameMode; }
    int CurGameLevel() const { return curGameLevel; }
    int CurGameDirection() const { return curGameDirection; }

    void awake() override;
    void start() override;
    void update() override;

    void SetPause();
    // The HUD's pause button: a click, then the same as the back key.
    void OnBtnPause();
    // Sent to the background mid-run: the run waits behind the pause panel.
    void onApplicationFocus(bool focused) override;
    void OnBtnRestart();
    void OnBtnMenu();
    void OnBtnContinue();
    void OnBtnCamera();
    void OnBtnFire();
    // The player car's report of the distance it travelled (every second frame).
    void ShowDistance(float distance);
    // After each crash of the player's car, once it has taken a life off.
    void PlayerCrash();
    engine::Task PlayerLose();
    // The fuel mode's end of the run; sent every frame until the run is over.
    engine::Task EndedFuel();

    static void describe(engine::TypeBuilder<GameController2>& t);

private:
    void PlayClick();
    void EndRun();
    // The time scale the pause found, given back when it ends: a tutorial step that holds the
    // game still stays still after CONTINUE.
    float scaleBeforePause_ = 1;
};

} // namespace game
