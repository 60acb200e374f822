// The driver input: tilt with its dead zone and no clamp, steering buttons, the keyboard and a
// game controller giving the same values, and the tutorial's notifications.
#include "engine/scene/registry.h"
#include "tests/game/race/driving_fixture.h"

namespace game {
namespace {

class InputTest : public testing::DrivingTest {};

struct TiltCase { float tiltX; float steer; };

// The dead zone lies between 0.03 and 0.04. Outside it the whole tilt is doubled, not just the
// part beyond the edge: 0.04 gives 0.08. A full tilt of -1 gives -2, twice what a steering button
// gives.
TEST_F(InputTest, TiltDoublesOutsideTheDeadZoneAndIsNotClamped) {
    input->inputType = 0;
    for (TiltCase c : {TiltCase{0.03f, 0.0f}, {-0.03f, 0.0f}, {0.04f, 0.08f}, {-0.04f, -0.08f},
                       {0.8f, 1.6f}, {-1.0f, -2.0f}}) {
        world.input().acceleration.x = c.tiltX;
        world.frame(kDt);
        EXPECT_FLOAT_EQ(input->SteerValue(), c.steer) << "tilt " << c.tiltX;
    }
}

TEST_F(InputTest, ButtonsKeysAndStickGiveTheSameValues) {
    input->inputType = 1;
    // The button calls change the steering at once, so no frame is needed before it is read.
    input->LeftSteer(true);
    input->RightSteer(true);
    EXPECT_EQ(input->SteerValue(), -1) << "left wins when both are held";
    input->LeftSteer(false);
    EXPECT_EQ(input->SteerValue(), 1);
    input->RightSteer(false);
    EXPECT_EQ(input->SteerValue(), 0);

    // The arrows act as the on-screen controls, also with tilt steering on.
    input->inputType = 0;
    key(engine::Key::Left, true);
    key(engine::Key::Up, true);
    // Keys are picked up during the frame, so the values are read only after one has run.
    world.frame(kDt);
    // The three values are steering, accelerator and brake, in that order, and a pressed brake
    // counts as -1.
    EXPECT_EQ(input->CtrlsValues(), engine::Vec3(-1, 1, 0));
    key(engine::Key::Left, false);
    key(engine::Key::Up, false);
    key(engine::Key::Down, true);
    world.frame(kDt);
    EXPECT_EQ(input->CtrlsValues(), engine::Vec3(0, 0, -1));
    key(engine::Key::Down, false);

    world.input().steerAxis = 0.5f;
    world.input().throttleAxis = 1.0f;
    // Half a stick stays half a turn, where a key or a button gives a full 1.
    world.frame(kDt);
    EXPECT_EQ(input->CtrlsValues(), engine::Vec3(0.5f, 1, 0));
    world.input().throttleAxis = 0;
    world.input().steerAxis = 0;
    world.frame(kDt);
    EXPECT_EQ(input->AccelValue(), 0) << "a released trigger lets the pedal go";
}

// Idle keys must not reset a pedal held by its on-screen button in each frame. Only a change on
// the device counts, so the release of Up lets go of the pedal that the button had set.
TEST_F(InputTest, APedalSetByAButtonsOwnCallHoldsUntilADeviceChanges) {
    input->Accelerate(true);
    frames(3);
    EXPECT_EQ(input->AccelValue(), 1);
    key(engine::Key::Up, true);
    world.frame(kDt);
    key(engine::Key::Up, false);
    world.frame(kDt);
    EXPECT_EQ(input->AccelValue(), 0);
}

// With a type that is neither tilt nor buttons, the value is not worked out anew, and releasing
// the button no longer changes it.
TEST_F(InputTest, AnUnknownControlTypeKeepsTheLastSteering) {
    input->inputType = 1;
    input->RightSteer(true);
    EXPECT_EQ(input->SteerValue(), 1);
    input->inputType = 5;
    input->RightSteer(false);
    EXPECT_EQ(input->SteerValue(), 1);
}

// Stands in for the tutorial: counts what the input tells it.
class TutorialProbe : public engine::Component {
public:
    int accel = 0, brake = 0, steer = 0;
    void AccelPressed() { ++accel; }
    void BrakePressed() { ++brake; }
    void SteerRotate() { ++steer; }
    // The methods are registered by name, because the input controller cannot know this test's own
    // class and has to reach them through their names.
    static void describe(engine::TypeBuilder<TutorialProbe>& t) {
        t.method("AccelPressed", &TutorialProbe::AccelPressed)
            .method("BrakePressed", &TutorialProbe::BrakePressed)
            .method("SteerRotate", &TutorialProbe::SteerRotate);
    }
};
ENGINE_COMPONENT(TutorialProbe)

TEST_F(InputTest, TheTutorialHearsEveryPedalPressAndReleaseAndEveryNonZeroSteer) {
    auto* probe = world.createGameObject("Tutorial")->addComponent<TutorialProbe>();
    input->SetTutorialLvl(probe);
    key(engine::Key::Up, true);
    frames(5);
    key(engine::Key::Up, false);
    frames(5);
    // The count is one for the press and one for the release; the frames in which the key is
    // merely held or idle add nothing.
    EXPECT_EQ(probe->accel, 2);
    EXPECT_EQ(probe->brake, 0);

    input->inputType = 0;
    world.input().acceleration.x = 0.02f;  // inside the dead zone
    input->SteerValue();
    EXPECT_EQ(probe->steer, 0);
    world.input().acceleration.x = 0.3f;
    input->SteerValue();
    // Each reading of the steering sends its own notice, so two calls count as two even without a
    // frame between them.
    input->SteerValue();
    EXPECT_EQ(probe->steer, 2);
}

} // namespace
} // namespace game
