#pragma once
// The logo screen: the logo image fades in, stays for showLogoDelay seconds, fades out, and
// then the next scene (the menu) loads. The colours are the image's colour at rest and fully
// shown; both are white, only the alpha moves (colorBlack is white at 240 of 255, its name
// notwithstanding). Texts under the logo (its name, a tagline) fade with it.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}

namespace game {

class ScreenFader : public engine::Component {
public:
    float fadeSpeed = 1.5f;         // per second: a fade takes 1 / fadeSpeed seconds
    float showLogoDelay = 5;        // seconds from the start to the fade-out
    std::string nextLevelName;      // the scene after the logo
    // Where to go when nextLevelName names no scene: the player must still reach the menu.
    std::string fallbackLevelName = "garage2";
    engine::Ref<engine::Image> image;   // the logo; the image on the same object when not set
    engine::Color colorWhite{1, 1, 1, 0};
    engine::Color colorBlack{1, 1, 1, 240.0f / 255.0f};
    bool up = true;                 // fading in

    void awake() override;
    void update() override;
    void ShowLogo();

    static void describe(engine::TypeBuilder<ScreenFader>& t);

private:
    void loadNext();
    void fadeTexts(float alpha);
    struct FadedText { engine::Ref<engine::Text> text; float alpha; };
    std::vector<FadedText> texts_;
    double phaseStart_ = 0;   // game time the current fade began
    bool loading_ = false;
};

} // namespace game
