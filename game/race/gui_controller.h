#pragma once
// The race HUD: shows and hides the panels of the race canvas and sets its texts. The race
// controller, the player's car and the scoring drive it; it has no logic of its own.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class GUIController : public engine::Component {
public:
    using Panel = engine::Ref<engine::GameObject>;
    using Label = engine::Ref<engine::Text>;

    Panel canvas;                 // the UI root; floating messages go under it
    Panel msg;                    // general message panel (its label is the first text inside)
    Panel pauseGUI;
    Panel gameGUI;                // in-race read-outs, hidden while paused
    Panel controlsGUI;            // on-screen controls, hidden while paused
    Panel playerLoseGUI;          // the run-over panel
    Panel loading;
    std::vector<Panel> controlsGuiType;  // one control panel per control type
    Panel highscoreLabel;         // "new best" marker on the run-over panel
    Panel highSpeedLabel, opposingLaneLabel;  // captions of the two bonus read-outs
    Label scoreCounter;
    Label speedometr;
    Label distancemetr;
    Label highSpeed, opposingLane;
    Label yourScores, totalDistance, totalHighSpeed, totalOpposingLane, totalOvertakes;
    Label yourCash, cashDistance, cashHighSpeed, cashOpposingLane, cashOvertakes;
    Panel brokenGlass;            // cracked-glass overlay after a crash
    Panel tiltHint;               // optional: "tilt to steer", shown only to a player who tilts
    Panel lives;                  // optional: the lives read-out, shown for cars with more than one
    Panel crashFlash;             // optional: the white flash of an impact (it fades out by itself)
    Label livesCount;
    std::string floatingMessages; // template of a floating message (a label with FloatingMessages)

    // Shows the control panel of that type and hides every other one.
    void InputType(int type);
    void ShowSpeed(const std::string& text);
    void ShowDistance(const std::string& text);
    void ShowHighSpeed(bool show, const std::string& text);
    void ShowOpposingLane(bool show, const std::string& text);
    void Crashed();
    void ShowMessage(const std::string& text);
    void Pause(bool pause);
    void ShowScore(const std::string& text, const engine::Color& color);
    void ShowFloatingMessage(const std::string& text);
    // The same message beside a point of the road as the camera shows it (a close pass's
    // points next to the car passed); a point the camera cannot see puts it at the screen's
    // side towards it.
    void ShowFloatingMessageAt(const std::string& text, const engine::Vec3& worldPoint);
    void ShowLoading();
    // Shows the lives left once a car starts with more than one; a one-life car shows none.
    void ShowLives(int count);
    void CrashFlash();

    void update() override;

    static void describe(engine::TypeBuilder<GUIController>& t);

private:
    int inputType_ = -1;
    engine::GameObject* floatingMessage(const std::string& text);
    bool livesShown_ = false;
};

} // namespace game
