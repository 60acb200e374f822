#pragma once
// Race camera 1: the driver's eye, fixed to the car's "DriverPos" point.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class CamFixTo : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> myTransform;
    engine::Vec3 offset{0, 0.005f, 0};
    bool rotation = false;   // true: keep the camera's own rotation instead of the target's

    void awake() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<CamFixTo>& t);
};

} // namespace game
