#pragma once
// Race camera 0: keeps the scene's camera pose and only moves along the road with the car.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class FollowTarget : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Vec3 offset{0, 7.5f, 0};   // only z is used: how far ahead of the car the camera sits
    engine::Ref<engine::Transform> myTransform;
    engine::Vec3 tmpMyTransformPosition{0};

    void awake() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<FollowTarget>& t);
};

} // namespace game
