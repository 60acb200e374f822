/*
 * Drifts a strip of app buttons back and forth and opens the store page of the one pressed. The
 * drift has no state beyond the strip's position and moveToRight. A button is known by its index
 * alone, so the identifiers must be listed in the order the buttons send.
 */
#include "game/menus/more_games_gui.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/menus/click.h"
#include "game/menus/links.h"

namespace game {

void MoreGamesGui::update() {
    if (!moveSlider) return;
    engine::Transform* strip = slider.get();
    if (!strip) return;
    engine::Vec3 p = strip->localPosition();
    // Scaled by the frame time, so the drift does not depend on the frame rate.
    const float step = sliderSpeed * world().deltaTime();
    if (moveToRight) {
        // leftSliderLimit is the upper end of x and must be the larger one. The turn shows a frame
        // late: with a limit of 100 and steps of 1, x goes 99.5, 100.5, 101.5 and then back to
        // 100.5.
        if (p.x >= leftSliderLimit) moveToRight = false;
        p.x += step;
    } else {
        if (p.x <= rightSliderLimit) moveToRight = true;
        p.x -= step;
    }
    strip->setLocalPosition(p);
}

void MoreGamesGui::OnBtnApp(int index) {
    menus::playClick();
    // Checked while still signed; a negative index would become a huge one as size_t.
    if (index < 0 || index >= int(appBundleIdentifier.size())) {
        engine::log::warning("MENU", "Something Wrong");
        return;
    }
    const std::string& id = appBundleIdentifier[size_t(index)];
    if (id.empty()) {
        engine::log::warning("MENU", "Google Play Game Link not defined");
        return;
    }
    links::openStorePage(storeAppPage, id, "MENU");
}

void MoreGamesGui::describe(engine::TypeBuilder<MoreGamesGui>& t) {
    t.field("moveSlider", &MoreGamesGui::moveSlider)
     .field("slider", &MoreGamesGui::slider)
     .field("sliderSpeed", &MoreGamesGui::sliderSpeed)
     .field("leftSliderLimit", &MoreGamesGui::leftSliderLimit)
     .field("rightSliderLimit", &MoreGamesGui::rightSliderLimit)
     .field("buttons", &MoreGamesGui::buttons)
     .field("appBundleIdentifier", &MoreGamesGui::appBundleIdentifier)
     .field("storeAppPage", &MoreGamesGui::storeAppPage)
     .field("moveToRight", &MoreGamesGui::moveToRight)
     .method("OnBtnApp", &MoreGamesGui::OnBtnApp);
}

ENGINE_COMPONENT(MoreGamesGui)

} // namespace game
