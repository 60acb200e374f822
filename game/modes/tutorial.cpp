/*
 * Leads the player through accelerating, braking and steering, one coroutine per step. Each
 * coroutine waits, shows a hint, slows or stops the game and sets `curStep` to the input it
 * awaits. The matching handler passes through Answer, which sets the game running and shows the
 * reward, then starts the next coroutine and puts `curStep` back to Zero. Between steps the inputs
 * therefore change nothing. Hints and rewards share ShowOnly, which keeps at most one panel of a
 * list visible.
 */
#include "game/modes/tutorial.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/menus/click.h"
#include "game/progress/pref_keys.h"
#include "game/race/game_controller2.h"
#include "game/race/input_controller.h"

namespace game {

namespace {
constexpr const char* kTag = "TUTORIAL";

void setShown(const Tutorial::Panel& panel, bool shown) {
    if (engine::GameObject* o = panel.get()) o->setActive(shown);
}

// Shows the child of `hint` named `variant` and hides its other variants.
void pickVariant(engine::GameObject& hint, const std::string& variant) {
    for (engine::Transform* child : hint.transform().children()) {
        engine::GameObject& c = child->gameObject();
        // Children with other names keep their state, so text or pictures common to the variants
        // can sit beside them.
        if (c.name() == "ForTilt" || c.name() == "ForButtons" || c.name() == "ForKeys") c.setActive(c.name() == variant);
    }
}
} // namespace

void Tutorial::start() { startCoroutine(ShowStepAccel()); }

engine::Task Tutorial::ShowStepAccel() {
    co_await engine::WaitForSeconds{1};
    // No handler awaits Hi, so a pedal pressed during the greeting is ignored.
    curStep = Step::Hi;
    ShowHint(0);
    co_await engine::WaitForSeconds{2.5f};
    ShowHint(1);
    setShown(arrowRight, true);
    world().setTimeScale(0);
    // Opens the step: from here AccelPressed gets past Answer.
    curStep = Step::Accel;
}

bool Tutorial::Answer(Step awaited, const Panel* arrow, int reward) {
    if (curStep != awaited) return false;
    // Behind the pause panel the controls answer nothing: the step waits for the game.
    const engine::GameObject* main = world().findWithTag("MAIN");
    const GameController2* race = main ? main->getComponent<GameController2>() : nullptr;
    // Must come before the time scale is touched, or a pedal pressed behind the pause panel would
    // set the paused game running.
    if (race && race->isPause) return false;
    // The next step's coroutine waits in game time, so with the scale left at 0 it would never get
    // past its first wait.
    world().setTimeScale(1);
    if (arrow) setShown(*arrow, false);
    HideHint();
    ShowReward(reward);
    return true;
}

void Tutorial::AccelPressed() {
    if (!Answer(Step::Accel, &arrowRight, 0)) return;
    startCoroutine(ShowStepBrake());
    // Safe after starting the coroutine, which sets Brake only after its waits of 2 s and 1 s.
    // Further pedal changes meanwhile find Zero and are dropped.
    curStep = Step::Zero;
}

engine::Task Tutorial::ShowStepBrake() {
    // The reward stays for two seconds, then the screen is clear for one before the next hint.
    co_await engine::WaitForSeconds{2};
    HideReward();
    co_await engine::WaitForSeconds{1};
    ShowHint(2);
    setShown(arrowLeft, true);
    world().setTimeScale(0);
    curStep = Step::Brake;
}

void Tutorial::BrakePressed() {
    if (!Answer(Step::Brake, &arrowLeft, 1)) return;
    startCoroutine(ShowStepHandling());
    curStep = Step::Zero;
}

engine::Task Tutorial::ShowStepHandling() {
    co_await engine::WaitForSeconds{2};
    HideReward();
    co_await engine::WaitForSeconds{1};
    ShowHint(3);
    // The steering hint is up for a second at normal speed; steering in that time is not yet
    // accepted, as `curStep` is still Zero.
    co_await engine::WaitForSeconds{1};
    // Not 0: the world all but stops, and the steering the player tries shows on the car.
    world().setTimeScale(kSteerTimeScale);
    curStep = Step::Handling;
}

void Tutorial::SteerRotate() {
    if (!Answer(Step::Handling, nullptr, 2)) return;
    startCoroutine(ShowStepFinished());
    // Steering is reported on each frame it is held, so without this the next frame would answer
    // the same step again and start a second closing coroutine.
    curStep = Step::Zero;
}

engine::Task Tutorial::ShowStepFinished() {
    co_await engine::WaitForSeconds{2};
    HideReward();
    // From the accepted steering input, the closing hint comes after 2 + 25 = 27 s and the frozen
    // screen with the button after 29 s.
    co_await engine::WaitForSeconds{kFreeDriveSeconds};
    ShowHint(4);
    co_await engine::WaitForSeconds{2};
    world().setTimeScale(0);
    setShown(btnToGarage, true);
    setShown(background, true);
}

// Unlike ShowStepFinished it has no waits and leaves the time scale as it is.
void Tutorial::ShowFinished() {
    ShowHint(4);
    setShown(brokenGlass, true);
    setShown(btnToGarage, true);
    setShown(background, true);
    finishedShown = true;
}

void Tutorial::ShowOnly(std::vector<Panel>& panels, int index, const char* what) {
    // A negative index means "hide them all" and is no fault. An index past the end or an empty
    // slot is logged once per component, for hints and rewards together; the loop below still
    // hides the rest. With 4 hints, index 4 logs and leaves none shown.
    if (index >= 0 && (index >= int(panels.size()) || !panels[size_t(index)]) && !faultLogged_) {
        faultLogged_ = true;
        engine::log::warning(kTag, std::string("no ") + what + " " + std::to_string(index) + " in the scene; it has " +
                                       std::to_string(panels.size()));
    }
    const std::string variant = ControlsVariant();
    for (size_t i = 0; i < panels.size(); ++i) {
        engine::GameObject* o = panels[i].get();
        if (!o) continue;
        // The variant is chosen before the panel is activated, so a wrong one does not show first.
        if (int(i) == index) pickVariant(*o, variant);
        o->setActive(int(i) == index);
    }
}

void Tutorial::ShowHint(int index) { ShowOnly(hints, index, "hint"); }
void Tutorial::ShowReward(int index) { ShowOnly(rewards, index, "reward"); }
void Tutorial::HideHint() { ShowOnly(hints, -1, "hint"); }
void Tutorial::HideReward() { ShowOnly(rewards, -1, "reward"); }

std::string Tutorial::ControlsVariant() const {
    // The sensor decides first: without one the input type is not looked at. With one, type 1
    // means buttons, and another type or a missing input controller means tilt.
    if (!world().input().hasAccelerometer) return "ForKeys";
    const engine::GameObject* main = world().findWithTag("MAIN");
    const InputController* input = main ? main->getComponent<InputController>() : nullptr;
    return input && input->inputType == 1 ? "ForButtons" : "ForTilt";
}

void Tutorial::OnBtnToGarage() {
    menus::playClick();
    // Undoes the freeze of the closing screen before the garage loads.
    world().setTimeScale(1);
    engine::Prefs::setInt(prefkeys::Learned, 1);
    engine::log::info(kTag, "learned; to " + garageSceneName);
    world().loadScene(garageSceneName);
}

void Tutorial::describe(engine::TypeBuilder<Tutorial>& t) {
    t.field("hints", &Tutorial::hints)
     .field("arrowLeft", &Tutorial::arrowLeft)
     .field("arrowRight", &Tutorial::arrowRight)
     .field("rewards", &Tutorial::rewards)
     .field("btnToGarage", &Tutorial::btnToGarage)
     .field("brokenGlass", &Tutorial::brokenGlass)
     .field("background", &Tutorial::background)
     .field("garageSceneName", &Tutorial::garageSceneName)
     .field("finishedShown", &Tutorial::finishedShown)
     .method("AccelPressed", &Tutorial::AccelPressed)
     .method("BrakePressed", &Tutorial::BrakePressed)
     .method("SteerRotate", &Tutorial::SteerRotate)
     .method("ShowFinished", &Tutorial::ShowFinished)
     .method("ShowHint", &Tutorial::ShowHint)
     .method("ShowReward", &Tutorial::ShowReward)
     .method("HideHint", &Tutorial::HideHint)
     .method("HideReward", &Tutorial::HideReward)
     .method("OnBtnToGarage", &Tutorial::OnBtnToGarage);
}

ENGINE_COMPONENT(Tutorial)

} // namespace game
