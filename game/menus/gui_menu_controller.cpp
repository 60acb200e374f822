/*
 * Switches the menu's panels on and off through setShown, which skips a panel that is unset. No
 * flag records which panel is open: the options panel's own active state is what the toggle reads.
 */
#include "game/menus/gui_menu_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "game/menus/click.h"
#include "game/menus/panel.h"

namespace game {

using menus::setShown;
using menus::shown;

void GUIMenuController::awake() { soundPlayer.reset(menus::findClick()); }

// The bonus panel is left alone, so an offer made before this call stays on screen.
void GUIMenuController::ShowMenuGui() {
    setShown(mainMenuGui, true);
    setShown(optionsGui, false);
    setShown(garageGui, false);
}

void GUIMenuController::ShowOptionsGui() {
    // Read before either panel changes. With the options hidden this is true, so they open and the
    // menu closes; the next call reverses both.
    const bool options = !shown(optionsGui);
    setShown(optionsGui, options);
    setShown(mainMenuGui, !options);
}

void GUIMenuController::describe(engine::TypeBuilder<GUIMenuController>& t) {
    t.field("mainMenuGui", &GUIMenuController::mainMenuGui)
     .field("garageGui", &GUIMenuController::garageGui)
     .field("optionsGui", &GUIMenuController::optionsGui)
     .field("dailyBonus", &GUIMenuController::dailyBonus)
     .field("dailyBonusPanelOnlyMoney", &GUIMenuController::dailyBonusPanelOnlyMoney)
     .field("dailyBonusPanelMoneyCar", &GUIMenuController::dailyBonusPanelMoneyCar)
     .field("soundPlayer", &GUIMenuController::soundPlayer)
     .method("ShowMenuGui", &GUIMenuController::ShowMenuGui)
     .method("ShowOptionsGui", &GUIMenuController::ShowOptionsGui);
}

ENGINE_COMPONENT(GUIMenuController)

} // namespace game
