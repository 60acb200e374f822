/*
 * Works out, for each ride step, the local heights of a car's body, wheels and attachment points,
 * then applies one step at a time. The first use takes the current positions as the base, so
 * nothing may have lowered the car before it.
 */
#include "game/garage/low_rider.h"

#include "engine/scene/registry.h"

namespace game {

namespace {
void setLocalHeight(engine::Transform& t, float y) {
    engine::Vec3 p = t.localPosition();
    p.y = y;
    t.setLocalPosition(p);
}
} // namespace

void LowRider::Init() {
    if (!car || initialized) return;
    const size_t n = height.size();
    carHeight.assign(n, 0);
    wheelsHeight.assign(n, 0);
    pointsHeight.assign(n, 0);
    const float wheel0 = !stockWheels.empty() && stockWheels[0] ? stockWheels[0]->localPosition().y : 0.0f;
    const float point0 = !wheelAttachPoints.empty() && wheelAttachPoints[0] ? wheelAttachPoints[0]->localPosition().y : 0.0f;
    const float car0 = car->localPosition().y;
    // With a step of 0.1, a scale of 1.18, the first wheel at 0.3 and the body at 0, wheels go to
    // 0.418 and the body to -0.1.
    for (size_t i = 0; i < n; ++i) {
        if (!stockWheels.empty()) wheelsHeight[i] = wheel0 + scale * height[i];
        pointsHeight[i] = point0 + scale * height[i];
        carHeight[i] = car0 - height[i];
    }
    // A second pass would measure from lowered positions and add the step again.
    initialized = true;
}

void LowRider::SetHeightIndex(int curHeightIndex) {
    if (!car || height.empty()) return;
    Init();
    // An index outside the list means step 0.
    const size_t k = curHeightIndex >= 0 && curHeightIndex < int(height.size()) ? size_t(curHeightIndex) : 0;
    for (auto& w : stockWheels)
        if (w) setLocalHeight(*w, wheelsHeight[k]);
    for (auto& p : wheelAttachPoints)
        if (p) setLocalHeight(*p, pointsHeight[k]);
    setLocalHeight(*car, carHeight[k]);
}

void LowRider::describe(engine::TypeBuilder<LowRider>& t) {
    t.field("height", &LowRider::height)
        .field("scale", &LowRider::scale)
        .field("car", &LowRider::car)
        .field("stockWheels", &LowRider::stockWheels)
        .field("wheelAttachPoints", &LowRider::wheelAttachPoints);
}

ENGINE_COMPONENT(LowRider)

} // namespace game
