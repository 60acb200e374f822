#pragma once
// Race camera 2: the chase view behind and above the car. It turns towards the car's direction
// of travel (estimated from the car's motion) and rises and falls smoothly with it.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class CamSmoothFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 10;
    float height = 5;
    float targetHeightRatio = 0.5f;   // looks at this share of `height` above the target
    float heightDamping = 2;
    float rotationDamping = 3;
    bool followVelocity = true;       // false: follow the target's yaw instead of its motion
    float velocityDamping = 5;
    engine::Vec3 lastPos{0};
    engine::Vec3 currentVelocity{0};
    float wantedRotationAngle = 0;
    bool pause = false;               // kept for the data; takes no part in the motion
    float verticalLean = 0;
    float verticalLeanRate = 2;
    bool reset = true;                // the next frame starts afresh from the target
    engine::Vec3 updatedVelocity{0};
    float wantedHeight = 0;
    float currentRotationAngle = 0;
    float currentHeight = 0;
    engine::Quat currentRotation{1, 0, 0, 0};
    engine::Vec3 tmpPos{0};
    engine::Ref<engine::Transform> myTransform;

    void awake() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<CamSmoothFollow>& t);
};

} // namespace game
