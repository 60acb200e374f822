/*
 * Turns its object by speed times frame time about its own axis, and does nothing while there is
 * no renderer or the renderer is not visible.
 */
#include "game/race/rotate.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace game {

void Rotate::awake() {
    myTrans.reset(&transform());
    // A renderer that is already set wins over the search.
    if (!mr) mr.reset(gameObject().getComponentInChildren<engine::MeshRenderer>(true));
}

void Rotate::update() {
    engine::MeshRenderer* renderer = mr.get();
    if (!renderer || !renderer->isVisible()) return;
    transform().rotate(direction, speed * world().deltaTime(), engine::Space::Self);
}

void Rotate::describe(engine::TypeBuilder<Rotate>& t) {
    t.field("speed", &Rotate::speed).field("direction", &Rotate::direction).field("mr", &Rotate::mr);
}

ENGINE_COMPONENT(Rotate)

} // namespace game
