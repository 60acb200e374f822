#pragma once
// The race camera switcher: of the three behaviours on the camera rig exactly one is enabled.
// 0 follows along the road from the scene's pose, 1 is the driver's eye, 2 is the chase view.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class FollowTarget;
class CamFixTo;
class CamSmoothFollow;

class CameraControl : public engine::Component {
public:
    static constexpr int kCameraCount = 3;

    engine::Ref<FollowTarget> cam0;
    engine::Ref<CamFixTo> cam1;
    engine::Ref<CamSmoothFollow> cam2;
    int curCamNum = 0;
    engine::Vec3 posCam0{0};                 // the rig's world pose at creation, camera 0's view
    engine::Quat rotCam0{1, 0, 0, 0};
    // Speed you can see: above 60 km/h the field of view widens and the fixed and chase views
    // drop back, up to these at top speed (250 km/h); past 200 km/h a faint shake.
    float speedFovGain = 14;        // degrees
    float speedPullBack = 1.6f;     // metres
    float topSpeedShake = 0.03f;    // metres

    void awake() override;

    // Restores the stored camera ("CamIndex"); an out-of-range number gives camera 0.
    void InitCamera();
    void SetCamera();
    void SetNextCamera();
    // A null target leaves that camera standing where it is.
    void SetTargetCam0(engine::Transform* target);
    void SetTargetCam1(engine::Transform* target);
    // Distance and height 0 keep the chase camera's own values.
    void SetTargetCam2(engine::Transform* target, float distance, float height);
    void SetTargetCam2(engine::Transform* target);

    // A short shake (an impact): an offset laid over the view's own placement after it and
    // taken off again before the next frame, so no view drifts with it.
    void Shake(float amplitude, float seconds);
    // Cuts to a view of the crash from above and beside it, where no car passes through the
    // camera, for `seconds` (0: until the next SetCamera()), then back to the chosen camera.
    void ShowWreck(const engine::Vec3& point, float seconds);
    bool ShowingWreck() const { return wreckView_; }

    void update() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<CameraControl>& t);

private:
    engine::Vec3 shakeOffset_{0};
    engine::Ref<engine::GameObject> player_;
    float baseFov_ = -1;
    float shakeLeft_ = 0, shakeSeconds_ = 0, shakeAmplitude_ = 0;
    bool wreckView_ = false;
    engine::Vec3 wreckPoint_{0};
    float wreckLeft_ = 0;
};

} // namespace game
