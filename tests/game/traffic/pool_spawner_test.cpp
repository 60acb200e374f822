// The pool and the spawner: which transform a spawn uses, headings by direction, refusals.
#include "game/traffic/traffic_triggers.h"
#include "tests/game/traffic/traffic_fixture.h"

namespace game {
namespace {

using testing::TrafficTest;

// Repeats one prefab name n times, so every car in the pool is the same model and it makes no
// difference to a test which free car is picked.
std::vector<std::string> many(const std::string& name, int n) { return std::vector<std::string>(size_t(n), name); }

TEST_F(TrafficTest, SpawnTransformsFollowTheAlternationOfEachHalf) {
    struct Case { RoadLine half; std::vector<int> expected; };
    // Each list is the order of spawn transforms for one half: the left half uses transforms 0 and
    // 1, the right half 2 and 3. Both simply alternate until a repeat shifts the phase, so left
    // runs 0, 1, 0 and then 0 again before going on to 1.
    const Case cases[] = {
        // Every fourth call repeats the transform before it (calls 4, 8 and 12).
        {RoadLine::Left, {0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}},
        // Every fifth call repeats the transform before it (calls 5 and 10).
        {RoadLine::Right, {2, 3, 2, 3, 3, 2, 3, 2, 3, 3, 2}},
    };
    for (const Case& c : cases) {
        fresh();
        TrafficCars* pool = makePool(many("Hatchback", 12));
        TrafficSpawner2* spawner = makeSpawner(pool, 0);
        std::vector<int> got;
        // One spawn per expected entry. A spawn that hands out no car adds nothing to got, so the
        // final comparison fails on length as well as on order.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            spawner->Spawn(c.half);
            // The car just handed out is the only one on the road: send it back after noting it.
            for (auto& car : pool->trafficCars) {
                auto* t = car->getComponent<TrafficCar>();
                // Cars still in the pool are disabled, so this skips all but the one just spawned.
                if (!t->enabled()) continue;
                got.push_back(spawnIndexOf(*car));
                // Without this the car would still be enabled in the next round and would be noted
                // twice.
                t->DisableCar();
            }
        }
        EXPECT_EQ(got, c.expected) << "half " << int(c.half);
    }
}

TEST_F(TrafficTest, ASpawnRefusedForLackOfACarLeavesTheAlternationAlone) {
    // A pool of one car makes the refusal certain: once that car is out, any further spawn finds
    // nothing to hand out.
    TrafficCars* pool = makePool({"Saloon"});
    TrafficSpawner2* spawner = makeSpawner(pool, 0);
    auto* car = pool->trafficCars.at(0)->getComponent<TrafficCar>();

    spawner->Spawn(RoadLine::Left);            // transform 0
    ASSERT_TRUE(car->enabled());
    EXPECT_EQ(spawnIndexOf(car->gameObject()), 0);
    // Kept so that the two refused spawns can be shown not to move the car that is already
    // driving.
    const engine::Vec3 where = car->transform().position();
    spawner->Spawn(RoadLine::Left);            // refused: the only car is out
    spawner->Spawn(RoadLine::Right);           // refused as well
    EXPECT_EQ(car->transform().position(), where);
    // Only the one successful spawn has been counted. The refused ones changed neither counter.
    EXPECT_EQ(spawner->c, 1);
    EXPECT_EQ(spawner->d, 0);

    car->DisableCar();
    // Had the refused left spawn counted, this would be the third step of the left sequence, which
    // is transform 0 again, so getting 1 proves that it did not.
    spawner->Spawn(RoadLine::Left);            // the second step of the sequence: transform 1
    EXPECT_EQ(spawnIndexOf(car->gameObject()), 1);
    car->DisableCar();
    spawner->Spawn(RoadLine::Right);           // the right half's first step: transform 2
    // In the same way a counted refusal on the right would have moved on to the second step,
    // transform 3.
    EXPECT_EQ(spawnIndexOf(car->gameObject()), 2);
}

TEST_F(TrafficTest, HeadingsFollowTheDirectionTable) {
    // Per direction: the heading on the left half, then on the right half.
    struct Case { int direction; RoadLine left, right; };
    // Direction 0 sends both halves the player's way and 2 sends both towards the player. 1 and 3
    // split the road, each the mirror of the other.
    const Case cases[] = {
        {0, RoadLine::Right, RoadLine::Right},
        {1, RoadLine::Left, RoadLine::Right},
        {2, RoadLine::Left, RoadLine::Left},
        {3, RoadLine::Right, RoadLine::Left},
    };
    for (const Case& c : cases) {
        fresh();
        TrafficCars* pool = makePool(many("Saloon", 2));
        TrafficSpawner2* spawner = makeSpawner(pool, c.direction);
        spawner->Spawn(RoadLine::Left);
        spawner->Spawn(RoadLine::Right);
        for (auto& go : pool->trafficCars) {
            auto* car = go->getComponent<TrafficCar>();
            // Both spawns must have succeeded, since there are two cars and one spawn per half.
            ASSERT_TRUE(car->enabled());
            // Which car went to which half depends on the pool's pick, so the half is read from
            // the position: the left half's spawn transforms lie at negative x.
            const bool leftHalf = car->transform().position().x < 0;
            const RoadLine want = leftHalf ? c.left : c.right;
            EXPECT_EQ(car->roadLine, want) << "direction " << c.direction << (leftHalf ? " left" : " right");
            // Right drives the player's way (+z, yaw 180); Left comes towards the player.
            EXPECT_EQ(car->direction, want == RoadLine::Right ? 1.0f : -1.0f);
            // The model's nose points along its local -z. Yaw 180 turns that to +z, giving nose.z
            // = 1 for direction 1; with direction -1 the nose must point to -z.
            const engine::Vec3 nose = car->transform().rotation() * engine::Vec3(0, 0, -1);
            EXPECT_NEAR(nose.z, car->direction, 1e-4f);
            const float z0 = car->transform().position().z;
            frames(1);
            // Multiplying by the direction lets one check serve both headings: a car going from z
            // 50 to 49.8 with direction -1 gives +0.2.
            EXPECT_GT((car->transform().position().z - z0) * car->direction, 0.0f);
        }
    }
}

TEST_F(TrafficTest, AnUnknownDirectionSetsNoHeading) {
    TrafficCars* pool = makePool({"Saloon"});
    // The table covers directions 0 to 3, so 7 matches no entry.
    TrafficSpawner2* spawner = makeSpawner(pool, 7);
    auto* car = pool->trafficCars.at(0)->getComponent<TrafficCar>();
    // Read before the spawn, because the rule is that the car keeps whatever heading it had. It is
    // still put on the road.
    const RoadLine before = car->roadLine;
    const float dirBefore = car->direction;
    spawner->Spawn(RoadLine::Right);
    EXPECT_TRUE(car->enabled());
    EXPECT_EQ(car->roadLine, before);
    EXPECT_EQ(car->direction, dirBefore);
}

TEST_F(TrafficTest, AnEmptyPoolOrBadNamesSpawnNothing) {
    // The capture has to exist before the pools are built, since the message about the bad name is
    // logged while makePool runs.
    engine::log::Capture log;
    TrafficCars* empty = makePool({});
    EXPECT_EQ(empty->GetCar(), nullptr);
    TrafficSpawner2* spawner = makeSpawner(empty, 0);
    spawner->Spawn(RoadLine::Left);
    spawner->Spawn(RoadLine::Right);
    EXPECT_EQ(spawner->c + spawner->d, 0);

    TrafficCars* pool = makePool({"Saloon", "NoSuchCar", "Bus"});
    EXPECT_TRUE(log.contains("trafficCarPrefabName[1] \"NoSuchCar\""));
    // A name that does not load is left out rather than kept as an empty slot, so three names give
    // two cars.
    ASSERT_EQ(pool->trafficCars.size(), 2u);
    EXPECT_NE(pool->GetCar(), nullptr);
    EXPECT_NE(pool->GetCar(), nullptr);
    // GetCar itself takes a car out of the free ones: two cars allow two calls, and the third gets
    // null without any spawner involved.
    EXPECT_EQ(pool->GetCar(), nullptr);
}

TEST_F(TrafficTest, EveryFreeCarCanBePickedAndNoneOnTheRoad) {
    TrafficCars* pool = makePool(many("Saloon", 4));
    auto* busy = pool->trafficCars.at(1)->getComponent<TrafficCar>();
    // Enabling the car directly, without GetCar, is enough to make it busy for the pool.
    busy->EnableCar();
    std::vector<int> picks(4, 0);
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = pool->GetCar();
        ASSERT_NE(go, nullptr);
        for (size_t k = 0; k < 4; ++k)
            if (pool->trafficCars[k].get() == go) ++picks[k];
        // With three free cars and no return, the fourth pick would get null and stop the test.
        go->getComponent<TrafficCar>()->DisableCar();  // back to the pool for the next pick
    }
    EXPECT_EQ(picks[1], 0) << "the car on the road is not free";
    // An even pick gives each of the three free cars about 67 of the 200, so a bound of 20 leaves
    // ample room for chance.
    for (size_t k : {0u, 2u, 3u}) EXPECT_GT(picks[k], 20) << "car " << k;
}

TEST_F(TrafficTest, PoolInstancesStartParkedOffTheRoad) {
    const engine::Vec3 parking(0, -50, -200);
    TrafficCars* pool = makePool(many("Van", 3), parking);
    ASSERT_EQ(pool->trafficCars.size(), 3u);
    for (auto& go : pool->trafficCars) {
        auto* car = go->getComponent<TrafficCar>();
        EXPECT_FALSE(car->enabled());
        EXPECT_EQ(go->transform().position(), parking);
        // The instances hang under the pool's own object while they are parked.
        EXPECT_EQ(&go->transform().parent()->gameObject(), &pool->gameObject());
        // A parked car is switched off in parts: its child objects are inactive and its colliders
        // disabled, while the car object itself stays in the scene.
        for (auto& c : car->childs) EXPECT_FALSE(c->activeSelf());
        for (auto& b : car->boxcol) EXPECT_FALSE(b->enabled());
    }
}

TEST_F(TrafficTest, NightCarsShowLightsWithoutShadowOtherModesTheReverse) {
    struct Case { int mode; bool lights; };
    const Case cases[] = {{Constants::NIGHT_MODE, true}, {Constants::FREE_RIDE_MODE, false}, {Constants::RAIN_MODE, false}};
    for (const Case& c : cases) {
        fresh();
        TrafficCars* pool = makePool(many("Taxi", 4));
        frames(1);
        // Set after the pool has been built and before the first pick, so the lights have to
        // follow the mode in force when a car is handed out.
        pool->gameMode = c.mode;
        // No car is returned between picks, so four picks from a pool of four check each car once.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* go = pool->GetCar();
            ASSERT_NE(go, nullptr);
            auto* car = go->getComponent<TrafficCar>();
            EXPECT_EQ(car->lights->activeSelf(), c.lights) << "mode " << c.mode;
            EXPECT_EQ(car->shadow->activeSelf(), !c.lights) << "mode " << c.mode;
        }
    }
}

TEST_F(TrafficTest, SpawnerAndDestroyerRideWithThePlayer) {
    engine::GameObject* player = makePlayer(engine::Vec3(2, 0, 10));
    TrafficCars* pool = makePool({});
    TrafficSpawner2* spawner = makeSpawner(pool, 0, 120);
    engine::GameObject* d = world().createGameObject("TrafficDestroyer");
    d->transform().setPosition(engine::Vec3(0, 1, 0));
    d->addComponent<TrafficDestroyer>()->offsetZ = -25;
    // One frame with the player at the first place, so that the next one shows both objects
    // following a move.
    frames(1);
    player->transform().setPosition(engine::Vec3(-2, 0, 250));
    player->transform().setEulerAngles(engine::Vec3(0, 5, 0));
    frames(1);
    const engine::Vec3 at = spawner->transform().position();
    // The player's z plus the spawner's offset: 250 + 120.
    EXPECT_FLOAT_EQ(at.z, 370);
    EXPECT_FLOAT_EQ(at.x, 0);  // only z follows
    // The spawn points move along with the spawner, so cars appear at the same distance ahead of
    // the player.
    EXPECT_FLOAT_EQ(spawner->spawnPoint[0]->position().z, 370);
    // The destroyer's offset is negative, which keeps it behind the player: 250 - 25.
    EXPECT_FLOAT_EQ(d->transform().position().z, 225);
    EXPECT_FLOAT_EQ(d->transform().position().y, 1);
    // A dot product of 1 between two unit quaternions means the same rotation, so the destroyer
    // also takes on the player's 5 degree yaw.
    EXPECT_NEAR(glm::dot(d->transform().rotation(), player->transform().rotation()), 1.0f, 1e-5f);
}

} // namespace
} // namespace game
