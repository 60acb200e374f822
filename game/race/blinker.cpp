/*
 * Pulses an image's opacity as a triangle wave of game time, keeping the colour read from it in
 * start(). A new colour set on the image afterwards is overwritten by the next update.
 */
#include "game/race/blinker.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace game {

void Blinker::start() {
    if (auto* image = gameObject().getComponent<engine::Image>()) myColor = image->color;
}

void Blinker::update() {
    auto* image = gameObject().getComponent<engine::Image>();
    if (!image) return;
    engine::Color c = myColor;
    c.a = engine::math::pingPong(float(world().time().time) * glowingSpeed, 1.0f);
    image->color = c;
}

void Blinker::describe(engine::TypeBuilder<Blinker>& t) { t.field("glowingSpeed", &Blinker::glowingSpeed); }

ENGINE_COMPONENT(Blinker)

} // namespace game
