/*
 * Sets the time scale to zero and pauses audio on awake; resuming happens elsewhere.
 */
#include "game/race/pause.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace game {

void Pause::awake() {
    world().setTimeScale(0);
    world().audio().setPaused(true);
}

void Pause::describe(engine::TypeBuilder<Pause>&) {}

ENGINE_COMPONENT(Pause)

} // namespace game
