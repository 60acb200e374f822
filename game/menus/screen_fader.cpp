#include "game/menus/screen_fader.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace game {

void ScreenFader::awake() {
    if (!image) image.reset(gameObject().getComponent<engine::Image>());
    if (engine::Image* img = image.get()) img->color = colorWhite;
    else engine::log::warning("LOGO", "no logo image on " + gameObject().name() + "; the screen stays empty");
    phaseStart_ = world().time().time;
    invoke("ShowLogo", showLogoDelay);
}

// The fade-out counts from its own start, so the logo visibly fades away instead of vanishing
// in one frame at the end of the delay.
void ScreenFader::update() {
    const float t = fadeSpeed * float(world().time().time - phaseStart_);
    engine::Image* img = image.get();
    if (up) {
        if (img) img->color = engine::math::lerp(img->color, colorBlack, t);
        return;
    }
    float alpha = 0;
    if (img) {
        img->color = engine::math::lerp(img->color, colorWhite, t);
        alpha = img->color.a;
    }
    if (alpha <= 0.01f) loadNext();
}

void ScreenFader::ShowLogo() {
    up = false;
    phaseStart_ = world().time().time;
}

void ScreenFader::loadNext() {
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
