#pragma once
// The guided first run, on the tutorial scene's "Tutorial" object (enabled by the mode-0
// component). It freezes the game three times and waits for one input each time: accelerate,
// brake, steer; a reward popup follows each. Then 25 s of free driving in traffic, the closing
// hint, a frozen game and one button that stores "Learned" and goes to the garage. A crash that
// ends the run shows the same closing screen at any moment, with broken glass. All waits are in
// game time.
//
// Each hint may hold variants for the controls in use, children named "ForTilt", "ForButtons"
// and "ForKeys" (a machine without a tilt sensor plays with the keyboard): the one that fits is
// shown, the others hidden. A hint without variants is shown as it is.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class Tutorial : public engine::Component {
public:
    enum class Step { Zero = 0, Hi = 1, Accel = 2, Brake = 3, Handling = 4 };

    using Panel = engine::Ref<engine::GameObject>;
    std::vector<Panel> hints;      // 0 greeting, 1 accelerate, 2 brake, 3 steer, 4 closing
    Panel arrowLeft;               // with the brake hint
    Panel arrowRight;              // with the accelerate hint
    std::vector<Panel> rewards;    // after accelerating, braking, steering
    Panel btnToGarage;
    Panel brokenGlass;
    Panel background;
    std::string garageSceneName = "garage2";
    Step curStep = Step::Zero;
    bool finishedShown = false;    // the closing screen of a crash ending is up

    static constexpr int kHintCount = 5;
    static constexpr int kRewardCount = 3;
    static constexpr float kFreeDriveSeconds = 25;
    static constexpr float kSteerTimeScale = 0.0001f;

    void start() override;

    // From the input controller: each change of a pedal, each frame of non-zero steering.
    void AccelPressed();
    void BrakePressed();
    void SteerRotate();
    // From the race controller when the run ended in a crash.
    void ShowFinished();

    void ShowHint(int index);
    void ShowReward(int index);
    void HideHint();
    void HideReward();
    void OnBtnToGarage();

    // Which variant of a hint fits the controls: "ForKeys", "ForTilt" or "ForButtons".
    std::string ControlsVariant() const;

    static void describe(engine::TypeBuilder<Tutorial>& t);

private:
    engine::Task ShowStepAccel();
    engine::Task ShowStepBrake();
    engine::Task ShowStepHandling();
    engine::Task ShowStepFinished();
    // The awaited input came: the game runs again, the hint (and its arrow) goes, the reward
    // shows. False, changing nothing, for an input another step (or none) awaits.
    bool Answer(Step awaited, const Panel* arrow, int reward);
    void ShowOnly(std::vector<Panel>& panels, int index, const char* what);
    bool faultLogged_ = false;
};

} // namespace game
