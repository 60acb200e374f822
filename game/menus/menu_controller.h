#pragma once
// The main menu on "MAIN1": play (the same scene turns into the garage view), options (volumes,
// control type, language), the daily bonus's take button, the store and social links, exit.
// Entering the scene restores the game time and the audio a race may have left paused.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Slider;
}

namespace game {

class GarageController2;
class GUIMenuController;

class MenuController : public engine::Component {
public:
    using Panel = engine::Ref<engine::GameObject>;
    using Source = engine::Ref<engine::AudioSource>;

    int dailyBonus = 0;                      // money the daily bonus pays
    Panel menuGui;
    Panel garageGui;
    engine::Ref<GarageController2> garageController;   // of "MAIN2", taken before the first frame
    std::string googlePubAcc;                // the publisher's store page (more games)
    std::string SocialLinkA;                 // empty = none
    std::string SocialLinkB;
    std::string storeAppPage;                // the store's app page; an app identifier follows
    Source soundPlayer;
    std::vector<Source> music;
    std::vector<Source> sound;
    float musicVolume = 0.9f;
    float soundVolume = 0.8f;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<GUIMenuController> guiMenuCtrl;

    void awake() override;
    void start() override;
    void update() override;

    void OnBtnPlay();
    void OnBtnOptions();
    void OnBtnBack();
    void OnBtnLang();
    void OnBtnRate();
    void OnBtnMoreGames();
    void OnBtnSocialA();
    void OnBtnSocialB();
    void OnBtnExit();
    void TakeDailyBonus();
    void SliderVolumeSound(float value);
    void SliderVolumeMusic(float value);

    static void describe(engine::TypeBuilder<MenuController>& t);

private:
    engine::Task ShowCarNextFrame();
    void openSocial(const std::string& link, const char* which);
};

} // namespace game
