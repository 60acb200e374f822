/*
 * Plays the click and loads the scene named in levelName when its button calls Back.
 */
#include "game/menus/back_to_main_menu.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/menus/click.h"

namespace game {

void BackToMainMenu::Back() {
    menus::playClick();
    // An empty name ends in a warning and the current scene stays; the click has already sounded.
    if (levelName.empty()) {
        engine::log::warning("MENU", "no scene to go back to on " + gameObject().name());
        return;
    }
    world().loadScene(levelName);
}

void BackToMainMenu::describe(engine::TypeBuilder<BackToMainMenu>& t) {
    t.field("levelName", &BackToMainMenu::levelName).method("Back", &BackToMainMenu::Back);
}

ENGINE_COMPONENT(BackToMainMenu)

} // namespace game
