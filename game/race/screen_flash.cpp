/*
 * Restarts its fade whenever it is enabled and deactivates its own object when the time is up, so
 * it is shown again by activating that object.
 */
#include "game/race/screen_flash.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

#include <algorithm>

namespace game {

void ScreenFlash::onEnable() {
    age_ = 0;
    apply(startAlpha);
}

void ScreenFlash::update() {
    age_ += world().deltaTime();
    if (age_ >= duration) {
        gameObject().setActive(false);
        return;
    }
    // Linear fade: with the defaults, 0.175 s in gives 0.85 × (1 − 0.5) = 0.425.
    apply(startAlpha * (1 - age_ / std::max(duration, 1e-3f)));
}

void ScreenFlash::apply(float alpha) {
    if (auto* image = gameObject().getComponent<engine::Image>()) image->color.a = alpha;
}

void ScreenFlash::describe(engine::TypeBuilder<ScreenFlash>& t) {
    t.field("duration", &ScreenFlash::duration).field("startAlpha", &ScreenFlash::startAlpha);
}

ENGINE_COMPONENT(ScreenFlash)

} // namespace game
