/*
 * Live() zeroes the climb offset, keeps the text's colour and sleeps until it destroys the object.
 * Meanwhile update() moves and fades the label each frame from that offset and colour, so Live()
 * has to begin first.
 */
#include "game/race/floating_messages.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace game {

void FloatingMessages::awake() {
    myRectTransform.reset(gameObject().getComponent<engine::RectTransform>());
    myText.reset(gameObject().getComponent<engine::Text>());
}

void FloatingMessages::start() { startCoroutine(Live()); }

engine::Task FloatingMessages::Live() {
    tmpMyRectTransformLocalPosition = engine::Vec3(0);
    Place();
    if (engine::Text* t = myText.get()) myColor = t->color;
    co_await engine::WaitForSeconds{lifeTime};
    world().destroy(&gameObject());
}

void FloatingMessages::update() {
    const float dt = world().deltaTime();
    tmpMyRectTransformLocalPosition.y += speed * dt;
    Place();
    // Falls by 1 per second whatever lifeTime is, so with the default 2 seconds the label is
    // already invisible for its last second. Past zero it goes negative, hence the clamp below.
    alpha -= dt;
    if (engine::Text* t = myText.get()) {
        engine::Color c = myColor;
        c.a = alpha < 0 ? 0 : alpha;
        t->color = c;
    }
}

void FloatingMessages::Place() {
    // The canvas adds the local position to the rectangle's anchored place, so the template's
    // own layout stays the starting point.
    transform().setLocalPosition(tmpMyRectTransformLocalPosition);
}

void FloatingMessages::describe(engine::TypeBuilder<FloatingMessages>& t) {
    t.field("speed", &FloatingMessages::speed).field("lifeTime", &FloatingMessages::lifeTime);
}

ENGINE_COMPONENT(FloatingMessages)

} // namespace game
