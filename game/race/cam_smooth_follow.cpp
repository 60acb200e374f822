/*
 * Holds the camera behind and above the target by easing its yaw and height and rebuilding its
 * position from them. Yaw and height are read back from the transform each frame, so the easing
 * carries on from wherever the camera stands. The heading estimate lives between frames in lastPos
 * and currentVelocity, until `reset` seeds it anew.
 */
#include "game/race/cam_smooth_follow.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <cmath>

namespace game {

using engine::Vec3;
namespace math = engine::math;

void CamSmoothFollow::awake() { myTransform.reset(&transform()); }

void CamSmoothFollow::lateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Transform& me = transform();
    const float dt = world().deltaTime();
    const Vec3 targetPos = t->position();

    // Only the heading estimate starts afresh; the camera's own yaw and height still ease from
    // where they are.
    if (reset) {
        lastPos = targetPos;
        wantedRotationAngle = t->eulerAngles().y;
        currentVelocity = t->forward() * 2.0f;
        reset = false;
    }

    // While the game stands still (dt 0) the motion says nothing about the heading; dividing
    // by it would poison the velocity for good.
    if (dt > 0) {
        updatedVelocity = Vec3((targetPos.x - lastPos.x) / dt * 100.0f, 0, (targetPos.z - lastPos.z) / dt * 100.0f);
        // The velocity carries a factor of 100, so this limit is 0.01 units per second. Below it
        // the last heading is kept, as atan2 of almost no motion would swing about.
        if (glm::length(updatedVelocity) > 1.0f) {
            currentVelocity += (updatedVelocity - currentVelocity) * math::clamp01(velocityDamping * dt);
            wantedRotationAngle = std::atan2(currentVelocity.x, currentVelocity.z) * math::kRad2Deg;
        }
    }
    lastPos = targetPos;
    if (!followVelocity) wantedRotationAngle = t->eulerAngles().y;

    wantedHeight = targetPos.y + height;
    currentRotationAngle = math::lerpAngle(me.eulerAngles().y, wantedRotationAngle, rotationDamping * dt * 1.5f);
    currentHeight = math::lerp(me.position().y, wantedHeight, heightDamping * dt);

    currentRotation = math::euler(0, currentRotationAngle, 0);
    tmpPos = targetPos - math::forward(currentRotation) * distance;
    // The rotation is yaw only, so `distance` is measured on the level and the eased height then
    // replaces the y.
    tmpPos.y = currentHeight;
    me.setPosition(tmpPos);
    me.lookAt(targetPos + Vec3(0, 1, 0) * (height * targetHeightRatio));
}

void CamSmoothFollow::describe(engine::TypeBuilder<CamSmoothFollow>& t) {
    t.field("target", &CamSmoothFollow::target)
     .field("distance", &CamSmoothFollow::distance)
     .field("height", &CamSmoothFollow::height)
     .field("targetHeightRatio", &CamSmoothFollow::targetHeightRatio)
     .field("heightDamping", &CamSmoothFollow::heightDamping)
     .field("rotationDamping", &CamSmoothFollow::rotationDamping)
     .field("followVelocity", &CamSmoothFollow::followVelocity)
     .field("velocityDamping", &CamSmoothFollow::velocityDamping)
     .field("pause", &CamSmoothFollow::pause)
     .field("verticalLeanRate", &CamSmoothFollow::verticalLeanRate)
     .field("reset", &CamSmoothFollow::reset);
}

ENGINE_COMPONENT(CamSmoothFollow)

} // namespace game
