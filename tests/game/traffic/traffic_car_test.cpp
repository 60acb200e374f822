// One traffic car on the road: motion, lane keeping, leaving the road, close passes, slowing.
#include "engine/physics/box_collider.h"
#include "engine/scene/registry.h"
#include "game/race/scores.h"
#include "game/traffic/traffic_triggers.h"
#include "tests/game/traffic/traffic_fixture.h"

#include <cmath>
#include <map>
#include <string>

namespace game {
namespace {

using testing::TrafficTest;

// Stands in for the scoring: counts the close passes it is told about.
class CloseOvertakeCounter : public engine::Component {
public:
    int count = 0;
    void CloseOvertake() { ++count; }
    static void describe(engine::TypeBuilder<CloseOvertakeCounter>& t) { t.method("CloseOvertake", &CloseOvertakeCounter::CloseOvertake); }
};
ENGINE_COMPONENT(CloseOvertakeCounter)

class TrafficCarTest : public TrafficTest {
protected:
    // A car handed out by a one-car pool and put on a lane with a heading.
    TrafficCar* onRoadAt(const std::string& model, engine::Vec3 at, RoadLine heading) {
        TrafficCars* pool = makePool({model});
        engine::GameObject* go = pool->GetCar();
        go->transform().setPosition(at);
        auto* car = go->getComponent<TrafficCar>();
        car->SetRoadLine(heading);
        return car;
    }
};

TEST_F(TrafficCarTest, MovesAtItsSpeedButNeverMoreThanOneUnitPerFrame) {
    struct Case { float speed; RoadLine heading; float expectedStep; };
    const Case cases[] = {
        {12, RoadLine::Right, 12 * kFrame},
        {12, RoadLine::Left, -12 * kFrame},
        {59, RoadLine::Right, 59 * kFrame},
        {60, RoadLine::Right, 1},     // speed × frame time reaches 1
        {500, RoadLine::Right, 1},
        {500, RoadLine::Left, -1},
    };
    for (const Case& c : cases) {
        fresh();
        TrafficCar* car = onRoadAt("Saloon", engine::Vec3(1.1f, 0, 50), c.heading);
        frames(1);  // first frame: start() runs; measure the second one
        car->speed = c.speed;
        const float z0 = car->transform().position().z;
        frames(1);
        EXPECT_NEAR(car->transform().position().z - z0, c.expectedStep, 1e-4f) << "speed " << c.speed;
    }
}

TEST_F(TrafficCarTest, APushedOrTurnedCarIsPutBackOnItsLaneAndHeadingInTheSameFrame) {
    TrafficCar* car = onRoadAt("Van", engine::Vec3(-3.1f, 0, 40), RoadLine::Left);
    frames(1);
    const engine::Quat heading = car->transform().rotation();
    // A contact shoves it sideways, lifts it a little and turns it.
    car->transform().setPosition(engine::Vec3(-2.2f, 0.3f, 40));
    car->transform().setRotation(engine::math::euler(0, 25, 4));
    frames(1);
    const engine::Vec3 p = car->transform().position();
    EXPECT_FLOAT_EQ(p.x, -3.1f);
    EXPECT_FLOAT_EQ(p.y, 0.3f);  // only x is held
    EXPECT_LT(p.z, 40.0f);
    EXPECT_NEAR(std::abs(glm::dot(car->transform().rotation(), heading)), 1.0f, 1e-6f);
}

TEST_F(TrafficCarTest, ACarThatFallsOffTheRoadGoesBackToThePoolInTheSameFrame) {
    TrafficCar* car = onRoadAt("Hatchback", engine::Vec3(1.1f, 0, 30), RoadLine::Right);
    frames(1);
    car->transform().setPosition(engine::Vec3(1.1f, -2.5f, 30));
    frames(1);
    EXPECT_FALSE(car->enabled());
    for (auto& c : car->childs) EXPECT_FALSE(c->activeSelf());
}

TEST_F(TrafficCarTest, OfTwoTouchingCarsExactlyOneLeaves) {
    TrafficCars* pool = makePool({"Saloon", "Saloon"});
    auto* a = pool->GetCar()->getComponent<TrafficCar>();
    auto* b = pool->GetCar()->getComponent<TrafficCar>();
    // Whichever contact handler runs first removes its own car; the other one stays.
    engine::Collision hitB{&b->gameObject(), nullptr, engine::Vec3(0)};
    engine::Collision hitA{&a->gameObject(), nullptr, engine::Vec3(0)};
    a->onCollisionEnter(hitB);
    b->onCollisionEnter(hitA);
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(a->overdrawed);
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(b->overdrawed);
    // Contacts with anything that is not traffic leave it alone.
    engine::GameObject* wall = world().createGameObject("Wall");
    b->onCollisionEnter(engine::Collision{wall, nullptr, engine::Vec3(0)});
    EXPECT_TRUE(b->enabled());
}

TEST_F(TrafficCarTest, OneClosePassPerStayOnTheRoad) {
    engine::GameObject* player = makePlayer();
    engine::GameObject* scoring = world().createGameObject("Scoring");
    auto* counter = scoring->addComponent<CloseOvertakeCounter>();
    scoring->addComponent<Scores>();  // becomes Scores::Instance; the counter beside it listens
    ASSERT_EQ(Scores::Instance.get(), scoring->getComponent<Scores>());

    TrafficCar* car = onRoadAt("Bus", engine::Vec3(1.1f, 0, 20), RoadLine::Right);
    engine::GameObject* other = world().createGameObject("Barrier");
    auto* otherBox = other->addComponent<engine::BoxCollider>();
    car->onTriggerExit(*otherBox);  // not the player
    EXPECT_EQ(counter->count, 0);
    car->onTriggerExit(*playerBox_);
    car->onTriggerExit(*playerBox_);
    EXPECT_EQ(counter->count, 1);

    car->DisableCar();
    car->EnableCar();
    car->onTriggerExit(*playerBox_);
    EXPECT_EQ(counter->count, 2);
    (void)player;
}

TEST_F(TrafficCarTest, TheSafetySlowDownHoldsUntilTheCarIsRecycled) {
    TrafficCars* pool = makePool({"Saloon", "Bus"});
    engine::GameObject* first = pool->GetCar();
    engine::GameObject* second = pool->GetCar();
    auto* fast = first->getComponent<TrafficCar>();
    auto* slow = second->getComponent<TrafficCar>();
    if (fast->initSpeed < slow->initSpeed) std::swap(fast, slow);
    fast->transform().setPosition(engine::Vec3(1.1f, 0, 0));
    fast->SetRoadLine(RoadLine::Right);
    slow->transform().setPosition(engine::Vec3(1.1f, 0, 12));
    slow->SetRoadLine(RoadLine::Right);
    frames(1);

    // The fast car's nose trigger meets the slow car's body.
    auto* safety = fast->gameObject().getComponentInChildren<SafetyDistance>();
    ASSERT_NE(safety, nullptr);
    safety->onTriggerEnter(*slow->boxcol.front());
    const float slowed = slow->speed - 0.5f;
    EXPECT_FLOAT_EQ(fast->speed, slowed);
    EXPECT_TRUE(fast->lights->activeSelf());  // brake flash by day
    frames(90);
    EXPECT_FLOAT_EQ(fast->speed, slowed);
    EXPECT_FALSE(fast->lights->activeSelf());  // the flash lasts a second

    fast->DisableCar();
    ASSERT_EQ(pool->GetCar(), &fast->gameObject());
    EXPECT_FLOAT_EQ(fast->speed, fast->initSpeed);
}

// Three cars in one lane, each faster than the one ahead: the last one is already following the
// middle one when that one reaches the slow bus and slows down. The last one slows with it
// instead of running into it (both would leave the road in plain view).
TEST_F(TrafficCarTest, AFollowerSlowsAgainWhenTheCarAheadSlowsForAnother) {
    TrafficCars* pool = makePool({"Taxi", "Saloon", "Bus"});
    std::map<std::string, TrafficCar*> car;
    for (auto& go : pool->trafficCars) car[go->name()] = go->getComponent<TrafficCar>();
    ASSERT_EQ(car.size(), 3u);
    const struct { const char* name; float z, speed; } line[] = {{"Taxi", 0, 18}, {"Saloon", 7, 15}, {"Bus", 40, 9}};
    for (const auto& c : line) {
        TrafficCar* t = car[c.name];
        ASSERT_TRUE(t) << c.name;
        t->EnableCar();
        t->transform().setPosition(engine::Vec3(1.45f, 0, c.z));
        t->SetRoadLine(RoadLine::Right);
        t->initSpeed = t->speed = c.speed;
    }
    frames(3);
    EXPECT_LT(car["Taxi"]->speed, 15) << "following the saloon";
    frames(60 * 8);
    for (const auto& c : line) EXPECT_TRUE(car[c.name]->enabled() && !car[c.name]->overdrawed) << c.name << " is still on the road";
    EXPECT_LT(car["Saloon"]->speed, 9);
    EXPECT_LT(car["Taxi"]->speed, car["Saloon"]->speed + 1e-3f);
    EXPECT_LT(car["Saloon"]->transform().position().z, car["Bus"]->transform().position().z);
    EXPECT_LT(car["Taxi"]->transform().position().z, car["Saloon"]->transform().position().z);
}

TEST_F(TrafficCarTest, SlowingAtNightLeavesTheLightsAsThePoolSetThem) {
    TrafficCars* pool = makePool({"Pickup"});
    frames(1);
    pool->gameMode = Constants::NIGHT_MODE;
    auto* car = pool->GetCar()->getComponent<TrafficCar>();
    car->transform().setPosition(engine::Vec3(1.1f, 0, 30));
    car->gameMode = Constants::NIGHT_MODE;
    car->gameObject().sendMessage("SetSpeed", 4.0f);
    EXPECT_FLOAT_EQ(car->speed, 4.0f);
    frames(90);
    EXPECT_TRUE(car->lights->activeSelf());
}

TEST_F(TrafficCarTest, CruisingSpeedIsDrawnOnceNearTheModelsBaseSpeed) {
    TrafficCars* pool = makePool(std::vector<std::string>(16, "Lorry"));
    for (auto& go : pool->trafficCars) {
        auto* car = go->getComponent<TrafficCar>();
        EXPECT_GE(car->initSpeed, 10.0f - 1);
        EXPECT_LE(car->initSpeed, 10.0f + 3);
    }
}

TEST_F(TrafficCarTest, PoliceLightsTakeTurns) {
    TrafficCars* pool = makePool({"Police"});
    engine::GameObject* go = pool->GetCar();
    auto* lamps = go->getComponent<police_lights>();
    ASSERT_NE(lamps, nullptr);
    lamps->delay = 0.6f;
    lamps->time = 0.6f;
    std::vector<bool> blue;
    for (int i = 0; i < 80; ++i) {
        frames(1);
        if (lamps->time == lamps->delay) continue;  // the reset frame changes nothing
        blue.push_back(lamps->blueLight->activeSelf());
        EXPECT_NE(lamps->blueLight->activeSelf(), lamps->redLight->activeSelf());
        EXPECT_EQ(lamps->blueLight->activeSelf(), lamps->time < 0.3f);
    }
    EXPECT_NE(std::count(blue.begin(), blue.end(), true), 0);
    EXPECT_NE(std::count(blue.begin(), blue.end(), false), 0);
}

} // namespace
} // namespace game
