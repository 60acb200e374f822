/*
 * Connects the menu's buttons, sliders and back key to the garage, the settings and the platform.
 * On start the stored volumes go into the fields, the audio sources and the sliders; moving a
 * slider then changes fields and sources, and leaving the options writes the fields back to Prefs.
 * Panel changes go mostly through GUIMenuController, money and cars through GarageController2.
 * Start looks both up, and the handlers test them before use, so the menu still runs without a
 * garage.
 */
#include "game/menus/menu_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/platform.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/slider.h"
#include "game/garage/garage_controller2.h"
#include "game/localisation/localizator.h"
#include "game/menus/click.h"
#include "game/menus/gui_menu_controller.h"
#include "game/menus/panel.h"
#include "game/menus/links.h"
#include "game/progress/pref_keys.h"

#include <cmath>

namespace game {
namespace {

// A stored volume, or `fallback` when there is none; a value outside 0..1 (edited by hand)
// is brought into range.
float storedVolume(const char* key, float fallback) {
    if (!engine::Prefs::hasKey(key)) return fallback;
    const float v = engine::Prefs::getFloat(key, fallback);
    // Tested before the range check, because every comparison with NaN is false and the clamp
    // below would pass it on. An infinite value also ends here and gives the fallback, not 1.
    if (!std::isfinite(v)) {
        engine::log::warning("MENU", std::string(key) + " is not a number; using " + std::to_string(fallback));
        return fallback;
    }
    // A stored 1.7 becomes 1 and -0.2 becomes 0.
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

void setVolumes(std::vector<MenuController::Source>& sources, float v) {
    for (auto& s : sources)
        if (engine::AudioSource* a = s.get()) a->setVolume(v);
}

// The language holder lives across scenes and is not part of this one; without it the
// language stays as it is.
Localizator* languageHolder(const char* what) {
    // Looked up anew on each call; callers skip their language step when it is null.
    Localizator* holder = Localizator::Instance.get();
    if (!holder) engine::log::info("MENU", std::string("no language holder for ") + what);
    return holder;
}

} // namespace

void MenuController::awake() { soundPlayer.reset(menus::findClick()); }

void MenuController::start() {
    engine::World& w = world();
    w.setTimeScale(1);
    w.audio().setPaused(false);
    // A reference that is already set wins; otherwise the controller is taken from this same
    // object.
    if (!guiMenuCtrl) guiMenuCtrl.reset(gameObject().getComponent<GUIMenuController>());
    if (GUIMenuController* gui = guiMenuCtrl.get()) gui->ShowMenuGui();
    // A lookup on "MAIN2" replaces a garage set earlier; when there is no such object, the earlier
    // reference stays.
    if (engine::GameObject* main2 = w.find("MAIN2")) garageController.reset(main2->getComponent<GarageController2>());
    if (!garageController) engine::log::warning("MENU", "no \"MAIN2\": play and the daily bonus have no garage");

    // The field's present value is the fallback, so with nothing stored the volume keeps what it
    // had, such as the initial 0.8.
    soundVolume = storedVolume(prefkeys::SoundVolume, soundVolume);
    musicVolume = storedVolume(prefkeys::MusicVolume, musicVolume);
    // The handler is called directly and the slider is then moved without notice. The volume thus
    // reaches the sources even when no slider is set, and the handler does not run a second time.
    SliderVolumeSound(soundVolume);
    if (engine::Slider* s = soundSlider.get()) s->setValueWithoutNotify(soundVolume);
    SliderVolumeMusic(musicVolume);
    if (engine::Slider* s = musicSlider.get()) s->setValueWithoutNotify(musicVolume);
}

// The back key does what the back button of the screen in front does: it takes the bonus on
// the bonus panel, leaves the options, and quits from the menu. The garage view answers it
// itself.
void MenuController::update() {
    if (!world().input().pressed[size_t(engine::Key::Back)]) return;
    GUIMenuController* gui = guiMenuCtrl.get();
    if (!gui) return;
    // The order matters, since the bonus panel can be up while the menu is shown behind it. Were
    // the menu tested first, the back key would quit the game instead of taking the bonus. One
    // press does at most one of the three.
    if (menus::shown(gui->dailyBonus)) TakeDailyBonus();
    else if (menus::shown(gui->optionsGui)) OnBtnBack();
    else if (menus::shown(menuGui)) OnBtnExit();
}

void MenuController::OnBtnPlay() {
    menus::playClick(soundPlayer);
    // These two are this component's own references, separate from the panels GUIMenuController
    // holds. Both sets have to name the same objects for play, options and the back key to agree
    // on what is on screen.
    menus::setShown(menuGui, false);
    menus::setShown(garageGui, true);
    if (GarageController2* garage = garageController.get()) garage->CamView(1);
    // The panels and the camera change in this frame; the car follows in the next.
    startCoroutine(ShowCarNextFrame());
}

engine::Task MenuController::ShowCarNextFrame() {
    co_await engine::NextFrame{};
    // The garage is fetched again after the wait, as it may have gone in the meantime.
    if (GarageController2* garage = garageController.get()) garage->ShowCar();
}

void MenuController::OnBtnOptions() {
    menus::playClick(soundPlayer);
    if (GUIMenuController* gui = guiMenuCtrl.get()) gui->ShowOptionsGui();
}

void MenuController::OnBtnBack() {
    // This is a toggle, and it closes the options only while they are open; the back key checks
    // that before coming here. It also plays the click, so none is played in this method.
    OnBtnOptions();
    if (Localizator* l = languageHolder("SaveLang")) l->SaveLang();
    // Volumes are stored on leaving the options, not while a slider is being dragged. This happens
    // with or without a language holder.
    engine::Prefs::setFloat(prefkeys::SoundVolume, soundVolume);
    engine::Prefs::setFloat(prefkeys::MusicVolume, musicVolume);
}

void MenuController::OnBtnLang() {
    menus::playClick(soundPlayer);
    if (Localizator* l = languageHolder("ChangeLang")) l->ChangeLang();
}

void MenuController::OnBtnRate() {
    menus::playClick(soundPlayer);
    // The result can be dropped: a refused address has already been logged under the tag.
    links::openStorePage(storeAppPage, links::appIdentifier(), "MENU");
}

void MenuController::OnBtnMoreGames() {
    menus::playClick(soundPlayer);
    links::open(googlePubAcc, "MENU");
}

// The click sounds even when the link is empty, so the button still answers. `which` only labels
// the log line.
void MenuController::openSocial(const std::string& link, const char* which) {
    menus::playClick(soundPlayer);
    if (link.empty()) {
        engine::log::info("MENU", std::string("Social link ") + which + " not defined");
        return;
    }
    links::open(link, "MENU");
}

void MenuController::OnBtnSocialA() { openSocial(SocialLinkA, "A"); }
void MenuController::OnBtnSocialB() { openSocial(SocialLinkB, "B"); }

// Every value the game keeps is written through at the moment it changes, so quitting has
// nothing left to save.
void MenuController::OnBtnExit() {
    menus::playClick(soundPlayer);
    engine::log::info("MENU", "exit");
    if (engine::Platform* p = world().platform()) p->requestQuit();
    else engine::log::warning("MENU", "no platform to quit");
}

// Pays only while the bonus panel is up, and closes it: one offer, one payment, however often
// the button is pressed.
void MenuController::TakeDailyBonus() {
    GUIMenuController* gui = guiMenuCtrl.get();
    if (!gui || !menus::shown(gui->dailyBonus)) {
        engine::log::info("MENU", "no daily bonus on offer");
        return;
    }
    menus::setShown(gui->dailyBonus, false);
    // This dailyBonus is the amount of money; gui->dailyBonus above is the panel.
    if (GarageController2* garage = garageController.get()) garage->AddPlayerMoney(dailyBonus);
    else engine::log::warning("MENU", "no garage to pay the daily bonus into");
}

// Serves both the slider and start. The field is kept along with the sources because it is what
// gets stored later.
void MenuController::SliderVolumeSound(float value) {
    setVolumes(sound, value);
    soundVolume = value;
}

void MenuController::SliderVolumeMusic(float value) {
    setVolumes(music, value);
    musicVolume = value;
}

void MenuController::describe(engine::TypeBuilder<MenuController>& t) {
    t.field("dailyBonus", &MenuController::dailyBonus)
     .field("menuGui", &MenuController::menuGui)
     .field("garageGui", &MenuController::garageGui)
     .field("garageController", &MenuController::garageController)
     .field("googlePubAcc", &MenuController::googlePubAcc)
     .field("SocialLinkA", &MenuController::SocialLinkA)
     .field("SocialLinkB", &MenuController::SocialLinkB)
     .field("storeAppPage", &MenuController::storeAppPage)
     .field("soundPlayer", &MenuController::soundPlayer)
     .field("music", &MenuController::music)
     .field("sound", &MenuController::sound)
     .field("musicVolume", &MenuController::musicVolume)
     .field("soundVolume", &MenuController::soundVolume)
     .field("musicSlider", &MenuController::musicSlider)
     .field("soundSlider", &MenuController::soundSlider)
     .field("guiMenuCtrl", &MenuController::guiMenuCtrl)
     .method("OnBtnPlay", &MenuController::OnBtnPlay)
     .method("OnBtnOptions", &MenuController::OnBtnOptions)
     .method("OnBtnBack", &MenuController::OnBtnBack)
     .method("OnBtnLang", &MenuController::OnBtnLang)
     .method("OnBtnRate", &MenuController::OnBtnRate)
     .method("OnBtnMoreGames", &MenuController::OnBtnMoreGames)
     .method("OnBtnSocialA", &MenuController::OnBtnSocialA)
     .method("OnBtnSocialB", &MenuController::OnBtnSocialB)
     .method("OnBtnExit", &MenuController::OnBtnExit)
     .method("TakeDailyBonus", &MenuController::TakeDailyBonus)
     .method("SliderVolumeSound", &MenuController::SliderVolumeSound)
     .method("SliderVolumeMusic", &MenuController::SliderVolumeMusic);
}

ENGINE_COMPONENT(MenuController)

} // namespace game
