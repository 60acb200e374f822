#pragma once
// The turntable the shown car stands on. It turns by itself at `speed` degrees per second
// about `direction` (its own frame) until manual rotation is on; then the player turns it by
// dragging round it: the car follows the pointer's angle about the podium's place on screen.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class Podium : public engine::Component {
public:
    bool manualRotation = false;
    float speed = 0;                       // degrees per second, set by the camera views
    engine::Vec3 direction{1, 0, 0};       // rotation axis in the podium's own frame
    float baseAngle = 0;                   // degrees: pointer angle minus the podium's yaw at the press

    void update() override;
    void onMouseDown() override;
    void onMouseDrag() override;

    // The pointer's angle about the podium's screen position, in degrees, counter-clockwise
    // as the player sees it (screen y grows downwards, so it is turned round here).
    float PointerAngle() const;

    static void describe(engine::TypeBuilder<Podium>& t);
};

} // namespace game
