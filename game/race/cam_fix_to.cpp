/*
 * Copies the target's position, and by default its rotation, in each late update. The offset is
 * added in world axes, so it does not turn with the target.
 */
#include "game/race/cam_fix_to.h"

#include "engine/scene/registry.h"

namespace game {

void CamFixTo::awake() { myTransform.reset(&transform()); }

void CamFixTo::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    transform().setPosition(t->position() + offset);
    if (!rotation) transform().setRotation(t->rotation());
}

void CamFixTo::describe(engine::TypeBuilder<CamFixTo>& t) {
    t.field("target", &CamFixTo::target).field("offset", &CamFixTo::offset).field("rotation", &CamFixTo::rotation);
}

ENGINE_COMPONENT(CamFixTo)

} // namespace game
