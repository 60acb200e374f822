// The race cameras: the switcher with the stored camera number, the camera button, and the
// chase view's heading and retargeting.
#include "game/progress/pref_keys.h"
#include "game/race/cam_fix_to.h"
#include "game/race/cam_smooth_follow.h"
#include "game/race/camera_control.h"
#include "game/race/follow_target.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "tests/game/race/race_scene_fixture.h"

#include <cmath>
#include <optional>

namespace game {
namespace {

using testing::kFrame;

// Checks the race cameras through state they leave behind: which of three camera components is
// enabled, the number in the preferences, and the number the player car holds. Preferences are
// written before startRace, because the stored camera has to be there when the race comes up. The
// scene tests then press the camera button or retarget the chase view, run frames and read the
// rig's position. The last test drives the chase component alone in a bare world, where it
// controls each step of the target.
class CamerasTest : public testing::RaceSceneTest {
protected:
    CameraControl& cams() { return *object("CameraRig").getComponent<CameraControl>(); }
    // With cameras 0 and 2 both on, the loop ends with which = 2 but count = 2, so the result is
    // -2, which no expected number matches.
    int enabledCamera() {
        CameraControl& c = cams();
        const bool on[3] = {c.cam0->enabled(), c.cam1->enabled(), c.cam2->enabled()};
        int which = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (on[i]) { which = i; ++count; }
        return count == 1 ? which : -2;  // -2: not exactly one
    }
};

TEST_F(CamerasTest, TheStoredCameraIsRestoredAndAnOutOfRangeOneGivesCameraZero) {
    struct Case { std::optional<int> stored; int want; };
    for (Case c : {Case{{}, 0}, {1, 1}, {2, 2}, {7, 0}, {3, 0}, {-1, 0}}) {
        // -100 stands for "nothing stored" in the trace, since -1 is itself a stored case.
        SCOPED_TRACE(c.stored ? *c.stored : -100);
        // Wipes the number left by the previous case; the game mode goes with it and has to be set
        // again.
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        if (c.stored) engine::Prefs::setInt(prefkeys::CamIndex, *c.stored);
        startRace();
        EXPECT_EQ(cams().curCamNum, c.want);
        EXPECT_EQ(enabledCamera(), c.want);
        auto* car = object("MAIN").getComponent<GameController2>()->curCar.get();
        EXPECT_EQ(car->getComponent<PlayerCar>()->usedCamera, c.want);
    }
}

TEST_F(CamerasTest, TheCameraButtonCyclesStoresTheNumberAndCameraZeroReturnsToItsPose) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    GameController2& ctrl = *object("MAIN").getComponent<GameController2>();
    engine::GameObject* car = ctrl.curCar.get();
    engine::Transform& rig = object("CameraRig").transform();
    // Copied before any switch, so the later comparison is against the pose the race began with.
    const engine::Vec3 pose = cams().posCam0;

    // Every camera follows its own target from the controller's wiring.
    EXPECT_EQ(cams().cam0->target.get(), &car->transform());
    EXPECT_EQ(cams().cam1->target.get(), &world_->findWithTag("DriverPos")->transform());
    EXPECT_EQ(cams().cam2->target.get(), &car->transform());
    EXPECT_FLOAT_EQ(cams().cam2->distance, 7) << "the car's own chase distance";
    EXPECT_FLOAT_EQ(cams().cam2->height, 3);

    // The round includes the wrap from 2 to 0 and ends on camera 1, which the two presses after
    // the loop rely on.
    for (int want : {1, 2, 0, 1}) {
        ctrl.OnBtnCamera();
        frames(3);
        EXPECT_EQ(cams().curCamNum, want);
        EXPECT_EQ(enabledCamera(), want);
        // The -1 default makes a missing entry fail instead of passing for camera 0.
        EXPECT_EQ(engine::Prefs::getInt(prefkeys::CamIndex, -1), want);
        EXPECT_EQ(car->getComponent<PlayerCar>()->usedCamera, want);
        if (want == 1) {
            EXPECT_NEAR(glm::length(rig.position() - world_->findWithTag("DriverPos")->transform().position()), 0.005f, 1e-3f);
        }
    }
    ctrl.OnBtnCamera();  // 2
    frames(30);
    ctrl.OnBtnCamera();  // back to 0: the creation pose first, then along the road only
    // Must be checked before another frame runs: the next one already sets z to 9 behind the car,
    // so a car at z 100 puts the rig at 91.
    EXPECT_EQ(rig.position(), pose);
    frames(1);
    EXPECT_FLOAT_EQ(rig.position().x, pose.x);
    EXPECT_FLOAT_EQ(rig.position().y, pose.y);
    EXPECT_FLOAT_EQ(rig.position().z, car->transform().position().z - 9);
}

TEST_F(CamerasTest, RetargetingTheChaseViewWithZeroKeepsItsDistanceAndHeight) {
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    startRace();
    engine::GameObject* other = world_->createGameObject("Other");
    cams().SetTargetCam2(&other->transform(), 0, 0);
    EXPECT_EQ(cams().cam2->target.get(), &other->transform());
    EXPECT_FLOAT_EQ(cams().cam2->distance, 7);
    EXPECT_FLOAT_EQ(cams().cam2->height, 3);
    cams().SetTargetCam2(nullptr);
    EXPECT_EQ(cams().cam2->target.get(), nullptr);
    frames(2);  // without a target the chase view does nothing
}

TEST(ChaseCamera, AStandingCarKeepsTheLastHeadingAndAPauseLeavesItIntact) {
    engine::World world;
    engine::GameObject* target = world.createGameObject("Car");
    engine::GameObject* rig = world.createGameObject("Rig");
    rig->transform().setPosition(engine::Vec3(0, 5, -10));
    auto* chase = rig->addComponent<CamSmoothFollow>();
    chase->target.reset(&target->transform());
    world.frame(kFrame);

    // Drive forward and drift right: the view turns towards the motion.
    for (int i = 0; i < 90; ++i) {
        // Each step goes 0.1 right and 0.3 forward, a heading of atan(1/3), about 18 degrees,
        // which lies inside the 5 to 30 checked below.
        target->transform().setPosition(target->transform().position() + engine::Vec3(0.1f, 0, 0.3f));
        world.frame(kFrame);
    }
    const float heading = chase->wantedRotationAngle;
    EXPECT_GT(heading, 5);
    EXPECT_LT(heading, 30);

    // Standing: no motion, no new heading; the camera settles on the last one.
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    EXPECT_FLOAT_EQ(chase->wantedRotationAngle, heading);
    // Compared as a wrapped difference, so that a full turn between the two angles does not count
    // as an error.
    EXPECT_NEAR(engine::math::wrapAngle(rig->transform().eulerAngles().y - heading), 0, 8);

    // Paused (frame time 0) with the car moved: nothing turns into NaN.
    world.setTimeScale(0);
    // Moving the car while time stands still gives a distance over zero seconds, the case where a
    // speed worked out by division would stop being finite.
    target->transform().setPosition(target->transform().position() + engine::Vec3(0, 0, 1));
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    world.setTimeScale(1);
    world.frame(kFrame);
    const engine::Vec3 p = rig->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(chase->wantedRotationAngle));
    // Behind and above the car.
    EXPECT_LT(p.z, target->transform().position().z);
    EXPECT_GT(p.y, target->transform().position().y);
}

} // namespace
} // namespace game
