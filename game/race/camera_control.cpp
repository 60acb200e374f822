#include "game/race/camera_control.h"

#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/cam_fix_to.h"
#include "game/race/cam_smooth_follow.h"
#include "game/race/follow_target.h"

namespace game {

void CameraControl::awake() {
    cam0.reset(gameObject().getComponent<FollowTarget>());
    cam1.reset(gameObject().getComponent<CamFixTo>());
    cam2.reset(gameObject().getComponent<CamSmoothFollow>());
    posCam0 = transform().position();
    rotCam0 = transform().rotation();
}

void CameraControl::InitCamera() {
    if (engine::Prefs::hasKey(prefkeys::CamIndex)) {
        curCamNum = engine::Prefs::getInt(prefkeys::CamIndex);
        // A negative number would leave no camera enabled at all; treat it like one above 2.
        if (curCamNum < 0 || curCamNum >= kCameraCount) curCamNum = 0;
    }
    SetCamera();
}

void CameraControl::SetCamera() {
    auto enable = [this](int which) {
        if (cam0) cam0->setEnabled(which == 0);
        if (cam1) cam1->setEnabled(which == 1);
        if (cam2) cam2->setEnabled(which == 2);
    };
    switch (curCamNum) {
    case 0:
        transform().setPosition(posCam0);
        transform().setRotation(rotCam0);
        enable(0);
        break;
    case 1: enable(1); break;
    case 2: enable(2); break;
    default: break;
    }
}

void CameraControl::SetNextCamera() {
    curCamNum = curCamNum + 1 >= kCameraCount ? 0 : curCamNum + 1;
    SetCamera();
}

void CameraControl::SetTargetCam0(engine::Transform* target) {
    if (cam0) cam0->target.reset(target);
}

void CameraControl::SetTargetCam1(engine::Transform* target) {
    if (cam1) cam1->target.reset(target);
}

void CameraControl::SetTargetCam2(engine::Transform* target, float distance, float height) {
    if (!cam2) return;
    cam2->target.reset(target);
    if (distance != 0) cam2->distance = distance;
    if (height != 0) cam2->height = height;
}

void CameraControl::SetTargetCam2(engine::Transform* target) {
    if (cam2) cam2->target.reset(target);
}

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
    t.field("curCamNum", &CameraControl::curCamNum)
     .method("InitCamera", &CameraControl::InitCamera)
     .method("SetCamera", &CameraControl::SetCamera)
     .method("SetNextCamera", &CameraControl::SetNextCamera);
}

ENGINE_COMPONENT(CameraControl)

} // namespace game
