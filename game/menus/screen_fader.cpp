/*
 * Fades a logo in and out and then changes the scene. It starts in the resting colour with
 * ShowLogo scheduled; `up` tells update which way to fade, and ShowLogo flips it and restarts the
 * fade clock. Once the image is nearly invisible the next scene is loaded. The image's alpha leads
 * and the texts follow it.
 */
#include "game/menus/screen_fader.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void ScreenFader::awake() {
    if (!image) image.reset(gameObject().getComponent<engine::Image>());
    if (engine::Image* img = image.get()) img->color = colorWhite;
    else engine::log::warning("LOGO", "no logo image on " + gameObject().name() + "; the screen stays empty");
    // Each text's own alpha is noted before fadeTexts overwrites it; the other way round, the
    // dimmed value would be kept as the full one.
    for (engine::Text* t : gameObject().getComponentsInChildren<engine::Text>(true)) texts_.push_back({t, t->color.a});
    fadeTexts(colorWhite.a);
    phaseStart_ = world().time().time;
    // Counted from here, so the delay includes the fade-in.
    invoke("ShowLogo", showLogoDelay);
}

// The fade-out counts from its own start, so the logo visibly fades away instead of vanishing
// in one frame at the end of the delay.
void ScreenFader::update() {
    const float t = fadeSpeed * float(world().time().time - phaseStart_);
    engine::Image* img = image.get();
    if (up) {
        if (img) {
            // Blends from the last frame's colour, not from the resting one, while t keeps
            // growing. The steps add up, and most of the fade is done well before t reaches 1.
            img->color = engine::math::lerp(img->color, colorBlack, t);
            fadeTexts(img->color.a);
        }
        return;
    }
    // Without an image this stays 0, and the scene changes on the first update after ShowLogo.
    float alpha = 0;
    if (img) {
        img->color = engine::math::lerp(img->color, colorWhite, t);
        alpha = img->color.a;
        fadeTexts(alpha);
    }
    if (alpha <= 0.01f) loadNext();
}

// The texts follow the image's alpha, reaching their own when the image is fully shown.
void ScreenFader::fadeTexts(float alpha) {
    // The divisor is the image's alpha when fully shown, about 0.94. At an image alpha of 0.47, k
    // is 0.5 and a text of alpha 0.8 gets 0.4. A zero divisor is replaced by 1.
    const float shown = colorBlack.a > 0 ? colorBlack.a : 1;
    const float k = engine::math::clamp01(alpha / shown);
    for (FadedText& f : texts_)
        if (engine::Text* t = f.text.get()) t->color.a = f.alpha * k;
}

void ScreenFader::ShowLogo() {
    up = false;
    phaseStart_ = world().time().time;
}

void ScreenFader::loadNext() {
    // Update can come here again on later frames; the flag lets only the first call load.
    if (loading_) return;
    loading_ = true;
    std::string next = nextLevelName;
    if (next.empty() || !engine::files::exists(engine::resources::path("scenes/" + next, ".json"))) {
        engine::log::warning("LOGO", "next scene \"" + next + "\" not found; going to \"" + fallbackLevelName + "\"");
        next = fallbackLevelName;
    }
    if (!next.empty()) world().loadScene(next);
}

void ScreenFader::describe(engine::TypeBuilder<ScreenFader>& t) {
    t.field("fadeSpeed", &ScreenFader::fadeSpeed)
     .field("showLogoDelay", &ScreenFader::showLogoDelay)
     .field("nextLevelName", &ScreenFader::nextLevelName)
     .field("fallbackLevelName", &ScreenFader::fallbackLevelName)
     .field("image", &ScreenFader::image)
     .field("colorWhite", &ScreenFader::colorWhite)
     .field("colorBlack", &ScreenFader::colorBlack)
     .field("up", &ScreenFader::up)
     .method("ShowLogo", &ScreenFader::ShowLogo);
}

ENGINE_COMPONENT(ScreenFader)

} // namespace game
