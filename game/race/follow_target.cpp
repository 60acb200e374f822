/*
 * In the late update the object takes the target's z plus offset.z and keeps its own x and y:
 * target z 120 and offset.z -6 give 114. Without a target it stays put.
 */
#include "game/race/follow_target.h"

#include "engine/scene/registry.h"

namespace game {

void FollowTarget::awake() { myTransform.reset(&transform()); }

void FollowTarget::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    tmpMyTransformPosition = transform().position();
    tmpMyTransformPosition.z = t->position().z + offset.z;
    transform().setPosition(tmpMyTransformPosition);
}

void FollowTarget::describe(engine::TypeBuilder<FollowTarget>& t) {
    t.field("target", &FollowTarget::target).field("offset", &FollowTarget::offset);
}

ENGINE_COMPONENT(FollowTarget)

} // namespace game
