// The player's car frame by frame: sideways limits and lean, the speed factor, coasting and
// braking, the camera-dependent yaw, and the crash sequence in game time.
#include "engine/physics/box_collider.h"
#include "game/core/text_format.h"
#include "game/garage/upgrades.h"
#include "tests/game/race/driving_fixture.h"

#include <cmath>

namespace game {
namespace {

class PlayerCarTest : public testing::DrivingTest {
protected:
    PlayerCar* car = nullptr;
    void SetUp() override {
        DrivingTest::SetUp();
        car = spawnCar();
        ASSERT_TRUE(car);
        world.frame(kDt);  // start-up
    }
    // The tag is what makes a contact count as a crash; the object needs no collider because hit
    // reports the contact itself.
    engine::GameObject* traffic() {
        engine::GameObject* t = world.createGameObject("Traffic");
        t->setTag("TrafficCar");
        return t;
    }
    // Calls the car's collision handler directly, so a crash happens at an exact moment and does
    // not depend on the physics step.
    void hit(engine::GameObject* other) {
        engine::Collision c;
        c.gameObject = other;
        car->onCollisionEnter(c);
    }
    // Looks at the car's direct children by their own active flag. This is not the opposite of
    // partsHidden: with some parts shown and others hidden, both return false.
    bool partsShown() const {
        for (engine::Transform* c : car->transform().children())
            if (!c->gameObject().activeSelf()) return false;
        return true;
    }
    bool partsHidden() const {
        for (engine::Transform* c : car->transform().children())
            if (c->gameObject().activeSelf()) return false;
        return true;
    }
    float colliderY() const { return car->gameObject().getComponent<engine::BoxCollider>()->center.y; }
};

TEST_F(PlayerCarTest, SteeringHeldAtTheRoadLimitNeitherRollsNorTurns) {
    car->position.x = car->maxPos;
    // A lean already under way is set here, so the test shows that the limit takes it back to 0
    // and not merely that none builds up.
    car->horizontalLeanRate = 1.5f;
    key(engine::Key::Right, true);
    run(0.5f);
    EXPECT_EQ(car->GetPositionX(), car->maxPos);
    EXPECT_EQ(car->horizontalLeanRate, 0);
    EXPECT_EQ(car->turnLeanRate, 0);
    EXPECT_NEAR(car->horizontalLean, 0, 0.05f);

    // Steering away from the limit leans again.
    key(engine::Key::Right, false);
    key(engine::Key::Left, true);
    run(0.2f);
    EXPECT_LT(car->GetPositionX(), car->maxPos);
    EXPECT_EQ(car->turnLeanRate, -1);
    EXPECT_LT(car->horizontalLeanRate, 0);
}

// Above 60 the distance covered falls behind the speed: at 80 the factor is 0.968, which gives
// 77.44 a second, while the speed shown is still the full 80.
TEST_F(PlayerCarTest, AboveSixtyTheForwardMotionShrinksAndTheSpeedShowsInKmh) {
    car->carSpeed = 80;
    car->maxSpeed = 80;
    const float z0 = car->position.z;
    world.frame(kDt);
    EXPECT_NEAR((car->position.z - z0) / kDt, 77.44f, 1e-3f);
    EXPECT_FLOAT_EQ(car->speedRate, 0.968f);
    // The frame above has changed the speed a little, so it is set again before the read-out: 80 x
    // 3.6 = 288.
    car->carSpeed = 80;
    EXPECT_EQ(format::whole(car->GetCurrentSpeed()), "288");
    EXPECT_NEAR(car->GetTotalDistance(), car->position.z, 1e-4f);
}

struct CoastCase { float speed; float after1s; };

TEST_F(PlayerCarTest, CoastingSlowsOnlyAboveVeryLowSpeed) {
    // Coasting takes 0.2 off the speed in a second, so 20 becomes 19.8. The template's very low
    // speed is 5, and at or below it nothing is lost.
    for (CoastCase c : {CoastCase{20, 19.8f}, {5, 5}, {3, 3}}) {
        car->carSpeed = c.speed;
        run(1.0f);
        EXPECT_NEAR(car->carSpeed, c.after1s, 1e-3f) << "from " << c.speed;
    }
}

TEST_F(PlayerCarTest, RainHalvesTheBrakingAndBrakeLightsShowWhileBraking) {
    auto brakeLoss = [&](bool rain) {
        car->decreaseBrake = rain;
        car->carSpeed = 30;
        key(engine::Key::Down, true);
        run(0.5f);
        EXPECT_TRUE(car->stopLightsL->activeSelf());
        EXPECT_TRUE(car->stopLightsR->activeSelf());
        key(engine::Key::Down, false);
        // The loss is taken before the next frame, which is needed for the lights to go out but
        // would add a little more coasting.
        const float loss = 30 - car->carSpeed;
        world.frame(kDt);
        EXPECT_FALSE(car->stopLightsL->activeSelf());
        return loss;
    };
    const float dry = brakeLoss(false);
    const float wet = brakeLoss(true);
    // The template's braking of 30 slows the car by 30 x 0.35 = 10.5 a second. Half a second of
    // that is 5.25, and coasting adds 0.1.
    EXPECT_NEAR(dry, 30 * 0.35f * 0.5f + 0.2f * 0.5f, 0.05f);  // braking plus coasting
    // Rain halves the braking but not the coasting, so the 0.1 is taken off both losses before
    // they are compared.
    EXPECT_NEAR(wet - 0.1f, (dry - 0.1f) / 2, 0.02f);
}

TEST_F(PlayerCarTest, BrakingNeverReverses) {
    // With the low-speed limit at 0, nothing but the stop at zero itself can keep the speed from
    // going below it. One frame of braking takes about 0.175, more than the 0.05 left.
    car->veryLowSpeed = 0;
    car->carSpeed = 0.05f;
    key(engine::Key::Down, true);
    run(0.5f);
    EXPECT_GE(car->carSpeed, 0);
}

TEST_F(PlayerCarTest, DriversEyeCameraHasNoYawAndTheChaseViewResumesFromTheLastValue) {
    key(engine::Key::Right, true);
    run(0.3f);
    const float yaw = car->turnLean;
    EXPECT_GT(yaw, 0);

    car->usedCamera = 1;
    run(0.3f);
    // Steering is still held, yet the yaw keeps its exact value: in this view it is set aside, not
    // reset.
    EXPECT_EQ(car->turnLean, yaw);
    const engine::Vec3 e = car->chassis->localEulerAngles();
    // An angle just under 360 means the same as one just above 0, and the remainder brings both
    // close to 0.
    EXPECT_NEAR(std::remainder(e.y, 360.0f), 0, 1e-3f);
    EXPECT_EQ(car->shadow->localRotation(), engine::Quat(1, 0, 0, 0));

    car->usedCamera = 2;
    // A single frame is enough here, since a yaw that started again from 0 would be below the old
    // value.
    world.frame(kDt);
    EXPECT_GT(car->turnLean, yaw);
    EXPECT_LT(car->turnLean - yaw, 0.5f) << "grows from the last value, not from 0";
}

// The upgrades arrive after the car has started with the template's values and must replace them,
// along with the values worked out from them: 40 x 0.1 = 4 for steering and 20 x 0.35 = 7 for
// braking.
TEST_F(PlayerCarTest, UpgradesSetTheHandlingWhicheverComesFirst) {
    Upgrades up;
    up.veryLowSpeed = 7;
    up.curSpeed = 55;
    up.curHandling = 40;
    up.curBraking = 20;
    up.speedUp = 12;
    car->SetUpgrades(up);
    EXPECT_EQ(car->maxSpeed, 55);
    EXPECT_EQ(car->veryLowSpeed, 7);
    EXPECT_EQ(car->speedUp, 12);
    EXPECT_FLOAT_EQ(car->carSpeedHor, 4);
    EXPECT_FLOAT_EQ(car->carBraking, 7);
}

TEST_F(PlayerCarTest, WithALifeLeftTheCarHidesBlinksBackAndIsUntouchableMeanwhile) {
    // Two lives are needed here, because with the single life the car starts with, the first hit
    // would already be the last.
    car->lifeCount = 2;
    const float y0 = colliderY();
    engine::GameObject* other = traffic();
    hit(other);
    EXPECT_TRUE(car->crashed);
    EXPECT_EQ(car->lifeCount, 1);
    // The collider is lifted by 3 for the length of the sequence and must come back to its exact
    // height, or later contacts would miss the car.
    EXPECT_FLOAT_EQ(colliderY(), y0 + 3);
    EXPECT_TRUE(partsHidden());

    run(0.9f);
    EXPECT_TRUE(partsHidden());
    hit(traffic());  // during the sequence: ignored
    EXPECT_EQ(car->lifeCount, 1);

    // Paused: the sequence stands still.
    world.setTimeScale(0);
    // 5 s is longer than the whole sequence, so one that ran on real time would be over here.
    run(5.0f);
    EXPECT_TRUE(car->crashed);
    world.setTimeScale(1);

    run(2.0f);  // 2.9 s: in the blinking, still untouchable
    EXPECT_TRUE(car->crashed);
    run(0.4f);  // past 3.2 s: done, parts shown after the tenth step
    EXPECT_FALSE(car->crashed);
    EXPECT_TRUE(partsShown());
    EXPECT_FLOAT_EQ(colliderY(), y0);

    // Once the sequence has ended, a hit counts again and takes the last life.
    hit(traffic());
    EXPECT_EQ(car->lifeCount, 0);
}

TEST_F(PlayerCarTest, TheLastLifeLeavesTheWreckWhereItHappened) {
    car->carSpeed = 20;
    // The position is noted before the hit, because the body is then cut loose from the car and
    // must stay there while the car itself moves on.
    const engine::Vec3 bodyAt = car->chassis->position();
    hit(traffic());
    EXPECT_EQ(car->lifeCount, 0);
    run(1.0f);
    EXPECT_TRUE(car->crashed);
    EXPECT_EQ(car->chassis->parent(), nullptr);
    EXPECT_NEAR(glm::length(car->chassis->position() - bodyAt), 0, 1e-3f);
    engine::GameObject* driver = world.findWithTag("DriverPos");
    ASSERT_TRUE(driver);
    // In the template the driver's point is a child of the body. It has to move over to the car,
    // or it would stay behind with the wreck.
    EXPECT_EQ(driver->transform().parent(), &car->transform());
    // The impact takes most of the speed and the wreck skids to a stop a few metres on; the
    // reports follow it there.
    EXPECT_EQ(car->carSpeed, 0.0f);
    EXPECT_GT(car->position.z, bodyAt.z);
    EXPECT_LT(car->position.z, bodyAt.z + 5);
    EXPECT_NEAR(car->GetTotalDistance(), car->position.z - car->startZPosition, 1e-3f);
}

// The object has no traffic tag, so the handler must leave both the crash flag and the life count
// alone.
TEST_F(PlayerCarTest, ContactsWithAnythingButTrafficAreIgnored) {
    hit(world.createGameObject("Barrel"));
    EXPECT_FALSE(car->crashed);
    EXPECT_EQ(car->lifeCount, 1);
}

// One left-out piece of the template and the message that its absence must leave in the log.
struct MissingCase { testing::CarParts parts; const char* logged; };

TEST(PlayerCarTemplate, MissingPointsLoadWithDefaultsAndNameTheTemplate) {
    for (MissingCase c : {MissingCase{{.com = false}, "TestCar has no CoM"},
                          {{.driverPos = false}, "TestCar has no DriverPos"},
                          {{.wheelAxes = false}, "TestCar: a wheel has no spin axis"}}) {
        // A new capture for each case, so a message from the case before cannot satisfy the check.
        engine::log::Capture log;
        engine::log::setQuiet(true);
        engine::World world;
        engine::GameObject* main = world.createGameObject("MAIN");
        main->setTag("MAIN");
        main->addComponent<InputController>();
        auto proto = engine::loader::buildTemplate(testing::drivingCarJson(c.parts), "Cars/TestCar");
        ASSERT_TRUE(proto);
        auto* car = world.instantiate(*proto->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0))->getComponent<PlayerCar>();
        world.input().held[size_t(engine::Key::Up)] = true;
        for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        // A log entry alone is not enough: with Up held for half a second, the incomplete car must
        // also pick up speed.
        EXPECT_GT(car->carSpeed, 0);
        engine::Collision hit;
        engine::GameObject* t = world.createGameObject("Traffic");
        t->setTag("TrafficCar");
        hit.gameObject = t;
        car->onCollisionEnter(hit);  // with or without the points, the crash runs
        for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
        // This was the car's only life, so a second later it is still crashed and does not come
        // back.
        EXPECT_TRUE(car->crashed);
        engine::log::setQuiet(false);
    }
}

// Up is held and the car has a speed, but with no MAIN object it neither moves, speeds up nor
// coasts, so both values must match exactly.
TEST(PlayerCarTemplate, WithoutMainTheCarIsInert) {
    engine::log::setQuiet(true);
    engine::World world;
    auto proto = engine::loader::buildTemplate(testing::drivingCarJson(), "Cars/TestCar");
    ASSERT_TRUE(proto);
    auto* car = world.instantiate(*proto->root, engine::Vec3(0, 0, 5), engine::Quat(1, 0, 0, 0))->getComponent<PlayerCar>();
    car->carSpeed = 10;
    world.input().held[size_t(engine::Key::Up)] = true;
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(car->transform().position(), engine::Vec3(0, 0, 5));
    EXPECT_EQ(car->carSpeed, 10);
    engine::log::setQuiet(false);
}

} // namespace
} // namespace game
