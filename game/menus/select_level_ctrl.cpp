/*
 * Runs the selection scene as a state machine over curWindow: a mode press leads to the roads, a
 * road press to the directions, and a direction press to the loading screen and a coroutine that
 * loads the race scene. Those three handlers return unless their own screen is current, then
 * switch the screen through SelectGuiLevelCtrl and store the choice in Prefs. Scores come back
 * from ScoresXmlComponent through score() and best() into the button labels. start() has to find
 * the gui and count its labels first, because the counts bound the loops that fill them.
 */
#include "game/menus/select_level_ctrl.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_types.h"
#include "game/core/mode_rules.h"
#include "game/core/text_format.h"
#include "game/menus/click.h"
#include "game/menus/panel.h"
#include "game/menus/select_gui_level_ctrl.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml_component.h"
#include "game/services/analytics2.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// The lambda runs at static initialisation for its side effect. The names follow the numeric order
// of Window, so "lane" stands at index 2 like Window::lane, and a new enum value needs its name in
// the matching place.
const bool kWindowNames = [] {
    engine::registerEnumNames<SelectLevelCtrl::Window>({"mode", "level", "lane", "loading"});
    return true;
}();

constexpr int kDirections = 4;
constexpr float kDefaultVolume = 0.9f;

// A missing object, or one without an audio source, is skipped. A stored 1.4 is played as 1.0, and
// a key never set gives 0.9.
void setVolume(const char* object, const char* key) {
    engine::GameObject* o = engine::world().find(object);
    engine::AudioSource* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
    if (!source) return;
    float v = engine::Prefs::getFloat(key, kDefaultVolume);
    // NaN has to be replaced before the clamp: every comparison with it is false, so std::clamp
    // would hand it through to the source.
    if (!std::isfinite(v)) v = kDefaultVolume;
    source->setVolume(std::clamp(v, 0.0f, 1.0f));
}

// A best score as the buttons show it: a whole number, or nothing for no score yet.
void showScore(const engine::Ref<engine::Text>& label, float value) {
    if (engine::Text* t = label.get()) t->text = value > 0 ? format::whole(value) : "";
}

// Shows a mode's lock and makes the button under it (on the lock or its nearest ancestor)
// unusable, or hides the lock.
void lock(const menus::Panel& overlay, bool locked) {
    engine::GameObject* o = overlay.get();
    if (!o) return;
    o->setActive(locked);
    if (!locked) return;
    // Locking works one way on the button: the unlocked path has already returned without setting
    // interactable back to true.
    if (engine::Button* b = o->getComponentInParent<engine::Button>()) b->interactable = false;
}

} // namespace

void SelectLevelCtrl::awake() { soundPlayer.reset(menus::findClick()); }

void SelectLevelCtrl::start() {
    // References already set are kept; the lookup on the same object is only a fallback for empty
    // ones.
    if (!selectGuiLevelCtrl) selectGuiLevelCtrl.reset(gameObject().getComponent<SelectGuiLevelCtrl>());
    if (!scoresXml) scoresXml.reset(gameObject().getComponent<ScoresXmlComponent>());
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    if (!gui) engine::log::error("SELECT", "no SelectGuiLevelCtrl beside the selection controller");
    // The label lists decide how many roads and modes get scores. Without a gui both counts are 0.
    levelsCount = gui ? int(gui->scoreLevel.size()) : 0;
    modesCount = gui ? int(gui->scoreMode.size()) : 0;

    setVolume("SoundPlayer", prefkeys::SoundVolume);
    setVolume("MusicPlayer", prefkeys::MusicVolume);

    curWindow = Window::mode;
    // Label 2 shows mode 3, with the highest score over every road and direction. With 5 roads
    // that takes 5 * 4 = 20 lookups per label. The search starts at 0, so a mode without scores
    // ends up with an empty label.
    for (int i = 0; gui && i < modesCount; ++i) {
        const int mode = i + 1;
        float top = 0;
        for (int level = 0; level < levelsCount; ++level) top = std::max(top, best(level, mode));
        showScore(gui->scoreMode[size_t(i)], top);
    }
    applyModeLocks();
}

void SelectLevelCtrl::applyModeLocks() {
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    if (!gui) return;
    for (const menus::Panel* p : {&gui->lockFreeRideMode, &gui->lockNightMode, &gui->lockRainMode,
                                  &gui->lockArcadeMode, &gui->lockTankMode, &gui->lockRetroMode})
        menus::setShown(*p, false);
    // The car index falls back to 0 when none is stored. OnBtnMode reads the same key and asks the
    // same rule, so the locks and the refusal there have to stay in step.
    const int car = engine::Prefs::getInt(prefkeys::SelectedRealCarIndex, 0);
    using mode_rules::allowed;
    lock(gui->lockFreeRideMode, !allowed(Constants::FREE_RIDE_MODE, car));
    lock(gui->lockRainMode, !allowed(Constants::RAIN_MODE, car));
    lock(gui->lockNightMode, !allowed(Constants::NIGHT_MODE, car));
    lock(gui->lockArcadeMode, !allowed(Constants::ARCADE_MODE, car));
    lock(gui->lockTankMode, !allowed(Constants::TANK_MODE, car));
    lock(gui->lockRetroMode, !allowed(Constants::RETRO_MODE, car));
}

// Without a score component the result is 0, which showScore() turns into an empty label.
float SelectLevelCtrl::score(int level, int mode, int dir) const {
    ScoresXmlComponent* scores = scoresXml.get();
    return scores ? scores->LoadScore(level, mode, dir) : 0.0f;
}

float SelectLevelCtrl::best(int level, int mode) const {
    float top = 0;
    for (int dir = 0; dir < kDirections; ++dir) top = std::max(top, score(level, mode, dir));
    return top;
}

void SelectLevelCtrl::update() {
    // The Back key shares the on-screen button's handler, so both obey the same rules for each
    // screen.
    if (world().input().pressed[size_t(engine::Key::Back)]) OnBtnBack();
}

void SelectLevelCtrl::OnBtnMode(int mode) {
    menus::playClick(soundPlayer);
    // A press that arrives after the screen has changed, such as a quick second tap, still clicks
    // but changes nothing.
    if (curWindow != Window::mode) return;
    // A locked button cannot be pressed; a bound argument that is no mode of this car is
    // refused here too, so the race never gets a mode the car does not drive.
    const int car = engine::Prefs::getInt(prefkeys::SelectedRealCarIndex, 0);
    if (mode == Constants::TUTORIAL_MODE || !mode_rules::allowed(mode, car)) {
        engine::log::warning("SELECT", "mode " + std::to_string(mode) + " is not open to car " + std::to_string(car));
        return;
    }
    curMode = mode;
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    if (gui) gui->ShowSelectLevelGui();
    curWindow = Window::level;
    engine::Prefs::setInt(prefkeys::GameMode, mode);
    // Has to follow the assignment of curMode, which best() is given here. The labels are
    // rewritten on each accepted press, so going back and picking another mode replaces the
    // earlier mode's scores.
    for (int i = 0; gui && i < levelsCount; ++i) showScore(gui->scoreLevel[size_t(i)], best(i, curMode));
}

void SelectLevelCtrl::OnBtnLevel(int lvl) {
    menus::playClick(soundPlayer);
    if (curWindow != Window::level) return;
    curLevel = lvl;
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    if (gui) gui->ShowSelectDirectionGui();
    curWindow = Window::lane;
    engine::Prefs::setInt(prefkeys::GameLevel, lvl);
    // Here a label stands for one direction of the chosen road and mode, so it shows that single
    // score and not a maximum. The loop is bounded by the labels present, not by kDirections.
    for (int d = 0; gui && d < int(gui->scoreLane.size()); ++d)
        showScore(gui->scoreLane[size_t(d)], score(curLevel, curMode, d));
}

void SelectLevelCtrl::OnBtnDirection(int dir) {
    menus::playClick(soundPlayer);
    if (curWindow != Window::lane) return;
    if (SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get()) gui->ShowLoadingGui();
    // Entering the loading state closes the other paths: a second direction press fails the check
    // above and Back does nothing, so the coroutine is started once.
    curWindow = Window::loading;
    engine::Prefs::setInt(prefkeys::GameDirection, dir);
    if (Analytics2* analytics = Analytics2::Instance.get()) analytics->SelectedLevel(curMode, curLevel, dir);
    startCoroutine(LoadSceneWithDelay());
}

engine::Task SelectLevelCtrl::LoadSceneWithDelay() {
    // The loading screen counts the seconds down, so the wait reads as the game getting ready.
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    float left = loadDelay;
    while (left > 0) {
        if (gui)
            if (engine::Text* t = gui->countdown.get()) t->text = std::to_string(int(std::ceil(left)));
        const float step = std::min(1.0f, left);
        co_await engine::WaitForSeconds{step};
        left -= step;
    }
    world().loadScene(gameSceneName);
}

// Undoes one step of the path. Stored choices are not erased on the way back; the next accepted
// press overwrites them.
void SelectLevelCtrl::OnBtnBack() {
    menus::playClick(soundPlayer);
    SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get();
    switch (curWindow) {
    case Window::lane:
        if (gui) gui->ShowSelectLevelGui();
        curWindow = Window::level;
        break;
    case Window::level:
        if (gui) gui->ShowSelectModeGui();
        curWindow = Window::mode;
        break;
    case Window::mode:
        if (gui) gui->ShowLoading();
        world().loadScene(prevScene);
        break;
    // The choice is final once the countdown runs, so Back only makes its click.
    case Window::loading:
        break;
    }
}

// Scrolling the strip leaves curWindow and the stored choices alone, so unlike the choice handlers
// it has no screen check.
void SelectLevelCtrl::OnBtnLeft() {
    menus::playClick(soundPlayer);
    if (SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get()) gui->PanelToLeft();
}

void SelectLevelCtrl::OnBtnRight() {
    menus::playClick(soundPlayer);
    if (SelectGuiLevelCtrl* gui = selectGuiLevelCtrl.get()) gui->PanelToRight();
}

void SelectLevelCtrl::describe(engine::TypeBuilder<SelectLevelCtrl>& t) {
    t.field("scoresXml", &SelectLevelCtrl::scoresXml)
     .field("curWindow", &SelectLevelCtrl::curWindow)
     .field("curLevel", &SelectLevelCtrl::curLevel)
     .field("curMode", &SelectLevelCtrl::curMode)
     .field("levelsCount", &SelectLevelCtrl::levelsCount)
     .field("modesCount", &SelectLevelCtrl::modesCount)
     .field("gameSceneName", &SelectLevelCtrl::gameSceneName)
     .field("prevScene", &SelectLevelCtrl::prevScene)
     .field("loadDelay", &SelectLevelCtrl::loadDelay)
     .field("selectGuiLevelCtrl", &SelectLevelCtrl::selectGuiLevelCtrl)
     .field("soundPlayer", &SelectLevelCtrl::soundPlayer)
     .method("OnBtnMode", &SelectLevelCtrl::OnBtnMode)
     .method("OnBtnLevel", &SelectLevelCtrl::OnBtnLevel)
     .method("OnBtnDirection", &SelectLevelCtrl::OnBtnDirection)
     .method("OnBtnBack", &SelectLevelCtrl::OnBtnBack)
     .method("OnBtnLeft", &SelectLevelCtrl::OnBtnLeft)
     .method("OnBtnRight", &SelectLevelCtrl::OnBtnRight);
}

ENGINE_COMPONENT(SelectLevelCtrl)

} // namespace game
