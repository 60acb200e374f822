// The spawn-point set: groups alternate per side, used and occupied points are refused.
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "game/traffic/spawners.h"

#include <gtest/gtest.h>

#include <memory>

namespace game {
namespace {

// Builds a spawn-point set by hand. A test adds its points while the root is inactive, then calls
// begin() to let the set sort them; trigger events are played by calling a point's handlers
// directly.
class SpawnPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::seed(11);
        world_ = std::make_unique<engine::World>();
        root_ = world_->createGameObject("Spawners");
        // Keeps the set from starting before the test has added its points.
        root_->setActive(false);
        set_ = root_->addComponent<Spawners>();
        left_ = world_->createGameObject("LeftSide", &root_->transform());
        right_ = world_->createGameObject("RightSide", &root_->transform());
        // The set finds its points through these two transforms, so they are assigned before
        // begin().
        set_->leftSide.reset(&left_->transform());
        set_->rightSide.reset(&right_->transform());
    }
    SpawnPoint* point(engine::GameObject* side, float x, float z, int part, bool active = true) {
        engine::GameObject* go = world_->createGameObject("Point", &side->transform());
        go->transform().setPosition(engine::Vec3(x, 0, z));
        go->addComponent<engine::BoxCollider>()->isTrigger = true;
        auto* p = go->addComponent<SpawnPoint>();
        p->part = part;
        // Applied before begin(), since a point that is inactive when the set starts is left out
        // of the groups.
        go->setActive(active);
        return p;
    }
    // Call it after the last point(): the set sorts its points into groups on this first frame.
    void begin() {
        root_->setActive(true);
        world_->frame(1.0f / 60);
    }
    engine::GameObject* trafficCar() {
        engine::GameObject* go = world_->createGameObject("Car");
        // The tag is what makes a point treat the object as traffic. The collider is there to be
        // passed to the trigger handlers.
        go->setTag("TrafficCar");
        go->addComponent<engine::BoxCollider>();
        return go;
    }

    std::unique_ptr<engine::World> world_;
    // Plain pointers to objects that belong to world_ and are valid only as long as it is.
    engine::GameObject *root_ = nullptr, *left_ = nullptr, *right_ = nullptr;
    Spawners* set_ = nullptr;
};

TEST_F(SpawnPointsTest, OnlyActivePointsOfGroupZeroOrOneAreSorted) {
    point(left_, -3, 10, 0);
    point(left_, -3, 20, 1);
    point(left_, -3, 30, 2);          // no such group
    point(left_, -3, 40, 0, false);   // inactive at the start
    point(right_, 3, 10, 1);
    begin();
    // Of the four points on the left, z 10 goes to group 0 and z 20 to group 1; the other two go
    // nowhere.
    EXPECT_EQ(set_->leftSideSpawnPoints0.size(), 1u);
    EXPECT_EQ(set_->leftSideSpawnPoints1.size(), 1u);
    EXPECT_TRUE(set_->rightSideSpawnPoints0.empty());
    EXPECT_EQ(set_->rightSideSpawnPoints1.size(), 1u);
}

TEST_F(SpawnPointsTest, SuccessfulPicksAlternateGroupsAndAPointIsHandedOutOnce) {
    point(left_, -3, 10, 0);
    point(left_, -1, 20, 1);
    begin();
    // With one point in each group the random pick has no choice, so exact positions can be
    // expected.
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Left), engine::Vec3(-3, 0, 10));  // group 0
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Left), engine::Vec3(-1, 0, 20));  // group 1
    // Both used: refused, even though no car ever stood in them.
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Left), Spawners::kNoPosition);
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Left), Spawners::kNoPosition);
    // Makes the used points available again, so the left side can answer once more.
    set_->ResetClearing();
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Left), engine::Vec3(-3, 0, 10));
}

TEST_F(SpawnPointsTest, OccupiedPointsAreRefusedAndAFailedPickKeepsTheGroup) {
    SpawnPoint* a = point(right_, 3, 10, 0);
    SpawnPoint* b = point(right_, 1, 20, 1);
    begin();
    engine::GameObject* car = trafficCar();
    auto* carBox = car->getComponent<engine::BoxCollider>();
    a->onTriggerEnter(*carBox);
    EXPECT_FALSE(a->clear);
    // Group 0 holds only the occupied point. The pick does not fall through to group 1, although
    // its point is free.
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Right), Spawners::kNoPosition);
    // The member points at the list the next pick will use, so comparing addresses shows which
    // group has its turn.
    EXPECT_EQ(set_->rightSideSpawnPoints, &set_->rightSideSpawnPoints0);  // still group 0
    a->onTriggerExit(*carBox);
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Right), engine::Vec3(3, 0, 10));
    // Something that is not traffic does not occupy a point.
    engine::GameObject* other = world_->createGameObject("Cone");
    b->onTriggerStay(*other->addComponent<engine::BoxCollider>());
    EXPECT_TRUE(b->clear);
    // Staying inside a point occupies it just as entering does.
    b->onTriggerStay(*carBox);
    EXPECT_FALSE(b->clear);
    // Frees the point although the car never left it. The next pick then goes to group 1, because
    // the successful one above used group 0.
    b->ResetClear();
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Right), engine::Vec3(1, 0, 20));
}

TEST_F(SpawnPointsTest, ASideWithoutPointsAnswersNoPosition) {
    point(left_, -3, 10, 0);
    begin();
    EXPECT_EQ(set_->GetRandomPosition(RoadLine::Right), Spawners::kNoPosition);
    // A value that is neither Left nor Right gets the same answer as a side with no points.
    EXPECT_EQ(set_->GetRandomPosition(RoadLine(5)), Spawners::kNoPosition);
}

TEST_F(SpawnPointsTest, EnableSpawnersSwitchesEveryPointsCollider) {
    point(left_, -3, 10, 0);
    point(right_, 3, 10, 1);
    begin();
    set_->EnableSpawners(false);
    // Goes through the children of both sides, so a switch that reached only one side would be
    // caught.
    for (auto* side : {left_, right_})
        for (engine::Transform* c : side->transform().children()) EXPECT_FALSE(c->gameObject().getComponent<engine::BoxCollider>()->enabled());
    set_->EnableSpawners(true);
    for (auto* side : {left_, right_})
        for (engine::Transform* c : side->transform().children()) EXPECT_TRUE(c->gameObject().getComponent<engine::BoxCollider>()->enabled());
}

} // namespace
} // namespace game
