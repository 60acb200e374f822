#pragma once
// The score of one run and its pay-out. Points come from driving fast (over 60 km/h, twice the
// rate over 85), from the oncoming lane, and from close passes that build a combo when each
// follows the last within 3 s. The car's price scales the speed and lane points only. When the
// run ends the totals go to the run-over panel, the money into the wallet and a new best into
// the score records.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class PlayerCar;
class GUIController;
class GameController2;
class ScoresXmlComponent;

class Scores : public engine::Component {
public:
    static engine::Ref<Scores> Instance;      // the race scene's one scorer (null without one)

    engine::Ref<ScoresXmlComponent> scoresXml;  // the score records on the same object
    int overtakeScore = 100;                  // first close pass of a combo
    float score = 0;                          // the run's points
    engine::Ref<PlayerCar> playerCar;         // set by SetPlayer
    float curOpposingLane = 0;                // seconds in the oncoming lane without a break
    float curHighSpeed = 0;                   // seconds over 85 km/h without a break
    float sumOpposingLane = 0;                // the run's seconds in the oncoming lane
    float sumHighSpeed = 0;                   // the run's seconds over 85 km/h
    int totalOvertakes = 0;                   // close passes scored
    int opposingLanePrice = 25;               // money per second in the oncoming lane
    int highSpeedPrice = 12;                  // money per second over 85 km/h
    int overtakesPrice = 25;                  // money per close pass
    float distancePrice = 0.25f;              // money per metre
    int totalCash = 0;                        // the run's money, set when the run ends
    engine::Ref<GUIController> guiCtrl;
    engine::Ref<GameController2> gameCtrl;
    engine::Color textColor{1, 0.92f, 0.016f, 1};  // the score's colour this frame
    bool stopScore = false;                   // scoring suspended (lost life) or over
    int gameLane = 0;                         // the run's direction 0-3
    int gameMode = 0;
    int gameLevel = 0;
    float highscore = 0;                      // best of this level, mode and direction at the start
    bool isComboOvertake = false;
    int bonusOvertakeScore = 0;               // points of the latest pass in the combo
    float bonusOvertakeCountdown = 0;         // seconds left to continue the combo
    bool tutorialMode = false;
    bool sendHighSpeed = false;               // alternate-frame refresh of the high-speed label
    bool sendScore = false;                   // alternate-frame refresh of the score
    float tierRate = 1;                       // the car's points multiplier
    int destroyedTraffic = 0;                 // cars shot by the tank; counted, never paid
    float carSpeed = 0;                       // the player's speed this frame, km/h

    static constexpr float kHighSpeed = 85;   // km/h: the faster rate and the high-speed timer
    static constexpr float kMinSpeed = 60;    // km/h: at or below it nothing scores
    static constexpr float kComboSeconds = 3;
    static constexpr int kMaxOvertakeScore = 1000;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // The race controller hands over the player's car before the first frame.
    void SetPlayer(engine::Transform& _playerCar);
    // Ends the run's scoring and pays out; only the first call counts.
    void PlayerCrashed();
    void CalcDestroyedTraffic();
    // A traffic car reports that the player left its close-pass zone.
    engine::Task CloseOvertake();
    // Where the car passed last stood (the traffic car sets it before it reports the pass), so
    // the points show up beside it.
    engine::Vec3 closePassAt{0};

    // For the headless summary: the run's points and, once it ended, its money.
    float GetScore() const { return score; }
    int GetTotalCash() const { return totalCash; }
    bool IsRunOver() const { return runOver_; }

    static void describe(engine::TypeBuilder<Scores>& t);

private:
    void ShowRunOver(float distance);

    // Set by the first PlayerCrashed. Kept apart from stopScore, which the race controller also
    // raises and clears around a lost life: an end of run inside that second must still pay,
    // and nothing may score after the pay-out.
    bool runOver_ = false;
};

} // namespace game
