/*
 * Settles which copy survives: with `current` null or already `self`, the object is kept, so
 * claiming twice does no harm.
 */
#include "game/core/single_instance.h"

#include "engine/scene/world.h"

namespace game::detail {

bool KeepFirstInstance(engine::Component& self, const engine::Component* current) {
    if (current && current != &self) {
        self.world().destroy(&self.gameObject());
        return false;
    }
    self.world().dontDestroyOnLoad(&self.gameObject());
    return true;
}

} // namespace game::detail
