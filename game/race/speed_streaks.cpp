/*
 * Sets the image's opacity each frame from the player's speed, looking the car up by tag until it
 * is found; a missing or crashed car counts as standing still.
 */
#include "game/race/speed_streaks.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/race/player_car.h"

#include <algorithm>
#include <cmath>

namespace game {

void SpeedStreaks::update() {
    if (!car_)
        if (engine::GameObject* p = world().findWithTag("Player")) car_.reset(p->getComponent<PlayerCar>());
    auto* image = gameObject().getComponent<engine::Image>();
    if (!image) return;
    const float kmh = car_ && !car_->crashed ? car_->GetCurrentSpeed() : 0.0f;
    // With the defaults 200 km/h gives (200 − 140) / 120 = 0.5. The divisor is at least 1, so
    // equal thresholds cannot divide by zero.
    const float s = std::clamp((kmh - fromKmh) / std::max(fullKmh - fromKmh, 1.0f), 0.0f, 1.0f);
    // A slight flicker, as streaks rushing past would.
    const float flicker = 0.85f + 0.15f * std::sin(float(world().time().time) * 41.0f);
    image->color.a = maxAlpha * s * flicker;
    if (image->enabled() != (s > 0)) image->setEnabled(s > 0);
}

void SpeedStreaks::describe(engine::TypeBuilder<SpeedStreaks>& t) {
    t.field("fromKmh", &SpeedStreaks::fromKmh).field("fullKmh", &SpeedStreaks::fullKmh).field("maxAlpha", &SpeedStreaks::maxAlpha);
}

ENGINE_COMPONENT(SpeedStreaks)

} // namespace game
