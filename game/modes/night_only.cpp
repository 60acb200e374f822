/*
 * Settles once, at start, whether an object made for the dark is shown, by comparing the race
 * controller's current mode with the night mode.
 */
#include "game/modes/night_only.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_types.h"
#include "game/modes/mode_look.h"
#include "game/race/game_controller2.h"

namespace game {

void NightOnly::start() {
    if (!nightObject) return;
    GameController2* gameCtrl = FindGameController(world());
    // With no race controller found the test is false and the object is hidden.
    nightObject->setActive(gameCtrl && gameCtrl->curGameMode == Constants::NIGHT_MODE);
}

void NightOnly::describe(engine::TypeBuilder<NightOnly>& t) { t.field("nightObject", &NightOnly::nightObject); }

ENGINE_COMPONENT(NightOnly)

} // namespace game
