// The committed traffic templates and levels: they load cleanly, carry the working parts the
// components rely on, keep the road-block tables safe, and match their generators.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/race/player_car.h"
#include "game/traffic/city_builder.h"
#include "game/traffic/spawners.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"
#include "game/traffic/traffic_triggers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace game {
namespace {

// Each name is appended to "Traffic/" to load a template. The pool test compares the length of
// this list with the number of distinct names in the pool, so a model added to one has to be added
// to the other.
const char* const kModels[] = {"Hatchback", "Saloon", "Taxi", "Van", "Pickup", "Bus", "Lorry", "Police"};

// Parsing runs with exceptions off: a file that is missing or malformed gives a discarded value
// instead of a throw, which a caller can detect with is_discarded().
nlohmann::json readJson(const std::string& resourcePath) {
    std::ifstream in(engine::resources::path(resourcePath, ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// No three consecutive steps (either table at each, wrapping) may name one block twice: the
// builder reuses a block as soon as its index comes up, and three blocks are on the road.
void expectSafeTables(const std::vector<int>& t1, const std::vector<int>& t2, size_t blocks, const std::string& what) {
    // ASSERT leaves only this helper, not the test that called it. Without this line an empty
    // table would skip the loop below and pass unchecked.
    ASSERT_FALSE(t1.empty()) << what;
    // The first table sets the number of steps and the second is read at the same indices, so it
    // may be longer but not shorter. Entries past the first table's length are not looked at.
    ASSERT_GE(t2.size(), t1.size()) << what;
    const size_t n = t1.size();
    for (size_t k = 0; k < n; ++k) {
        for (int v : {t1[k], t2[k]}) EXPECT_TRUE(v >= 0 && size_t(v) < blocks) << what << " step " << k;
        // Counts the picks of three steps and compares them with the distinct blocks. With t1 =
        // {0, 2, 4} and t2 = {1, 3, 4} the picks are 2 + 2 + 1 = 5 and the set holds five blocks,
        // which passes. With t1 = {0, 2, 0} there are six picks but still five blocks, because
        // block 0 comes up twice.
        std::set<int> seen;
        size_t picks = 0;
        for (size_t i = 0; i < 3; ++i) {
            // The window runs over the end because the tables repeat: with five steps, k = 4 looks
            // at steps 4, 0 and 1. Tables of fewer than three steps always fail, since a window
            // then meets the same step twice.
            const size_t s = (k + i) % n;
            seen.insert(t1[s]);
            seen.insert(t2[s]);
            // Both tables naming the same block in one step counts as one pick, so that pair is
            // not reported as a repeat.
            picks += t1[s] == t2[s] ? 1 : 2;
        }
        EXPECT_EQ(seen.size(), picks) << what << ": steps from " << k << " may repeat a block";
    }
}

// Gives each test its own empty world to instantiate the committed templates in. Nothing here
// seeds engine::Random, so the tests must hold for whatever values are drawn.
class TrafficDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, while the log is still quiet, so nothing its destruction logs
        // reaches the test output.
        world_.reset();
        engine::log::setQuiet(false);
    }
    std::unique_ptr<engine::World> world_;
};

TEST_F(TrafficDataTest, EveryTrafficModelCarriesItsWorkingParts) {
    // Has to exist before the first instantiate, because the check after the loop searches what
    // was logged while all the models loaded.
    engine::log::Capture log;
    for (const char* model : kModels) {
        SCOPED_TRACE(model);
        engine::GameObject* go = world_->instantiate(std::string("Traffic/") + model, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->tag(), "TrafficCar");
        auto* car = go->getComponent<TrafficCar>();
        ASSERT_NE(car, nullptr);
        auto* body = go->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        // The root must hold exactly one box, since the checks here and the lane test take the
        // first one they find as the body's width. The trigger zones therefore sit on children.
        ASSERT_EQ(go->getComponents<engine::BoxCollider>().size(), 1u);
        EXPECT_FALSE(go->getComponent<engine::BoxCollider>()->isTrigger);
        // The close-pass zone: a trigger below the root, sharing the root's body, wider than the car.
        engine::Transform* zone = go->transform().find("ClosePass");
        ASSERT_NE(zone, nullptr);
        auto* zoneBox = zone->gameObject().getComponent<engine::BoxCollider>();
        ASSERT_NE(zoneBox, nullptr);
        EXPECT_TRUE(zoneBox->isTrigger);
        EXPECT_EQ(zoneBox->attachedRigidbody(), body);
        EXPECT_GT(zoneBox->size.x, go->getComponent<engine::BoxCollider>()->size.x + 1.0f);
        EXPECT_FALSE(car->color.empty());
        EXPECT_FALSE(car->colorableParts.empty());
        for (auto& part : car->colorableParts) {
            ASSERT_TRUE(part);
            EXPECT_NE(part->gameObject().getComponent<engine::MeshRenderer>(), nullptr) << part->gameObject().path();
        }
        ASSERT_TRUE(car->lights);
        ASSERT_TRUE(car->shadow);
        EXPECT_NE(car->shadow->getComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_GE(car->wheels.size(), 4u);
        for (auto& w : car->wheels) EXPECT_TRUE(w);
        // A nose trigger ahead of the model (its nose points along local −z).
        auto* safety = go->getComponentInChildren<SafetyDistance>();
        ASSERT_NE(safety, nullptr);
        EXPECT_LT(safety->transform().localPosition().z, 0.0f);
        auto* noseBox = safety->gameObject().getComponent<engine::BoxCollider>();
        ASSERT_NE(noseBox, nullptr);
        EXPECT_TRUE(noseBox->isTrigger);
        // The off-screen remover hears of visibility on a sight volume that holds every part
        // the car shows: the car leaves only once none of it is in the picture.
        auto* remover = go->getComponentInChildren<DisableCar>();
        ASSERT_NE(remover, nullptr);
        auto* sight = remover->gameObject().getComponent<engine::MeshRenderer>();
        ASSERT_NE(sight, nullptr);
        // Being undrawn also keeps the volume itself out of the loop below, which skips every
        // renderer that is not drawn.
        EXPECT_FALSE(sight->drawn);
        engine::Vec3 lo, hi;
        sight->mesh.bounds(lo, hi);
        // Bounds are in each mesh's own space, so a part's corners go to world space and from
        // there into the sight volume's space. The comparison then holds even if the volume is
        // moved, turned or scaled.
        const engine::Mat4 toSight = glm::inverse(sight->transform().localToWorld());
        for (engine::MeshRenderer* r : go->getComponentsInChildren<engine::MeshRenderer>(true)) {
            if (!r->drawn) continue;
            engine::Vec3 a, b;
            r->mesh.bounds(a, b);
            const engine::Mat4 m = toSight * r->transform().localToWorld();
            // The three bits of corner choose the low or high end of x, y and z: corner 5 (binary
            // 101) is b.x, a.y, b.z. All eight are needed because a turned part can stick out at
            // any of them, and they are enough because a box that holds every corner holds
            // everything between them.
            for (int corner = 0; corner < 8; ++corner) {
                const engine::Vec3 p(m * engine::Vec4(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z, 1));
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo - 0.01f)) && glm::all(glm::lessThanEqual(p, hi + 0.01f)))
                    << r->gameObject().path() << " sticks out of the sight volume";
            }
        }
    }
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("LOAD"), std::string::npos) << line;
}

// Lanes, vehicles and the road agree: every vehicle fits its lane with room a player can see,
// two of the widest side by side keep a gap, and a player car held in the middle of a lane
// clears the widest vehicle in the next one, so a crash happens only where the picture shows one.
TEST_F(TrafficDataTest, EveryVehicleFitsItsLaneWithAVisibleMargin) {
    constexpr float kMargin = 0.3f;   // metres of road between two vehicles side by side, at least
    engine::GameObject* sys = world_->instantiate("Traffic/TrafficSystem", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(sys, nullptr);
    auto* spawner = sys->getComponentInChildren<TrafficSpawner2>();
    ASSERT_EQ(spawner->spawnPoint.size(), 4u);
    float lanes[4];
    for (int i = 0; i < 4; ++i) lanes[i] = spawner->spawnPoint[size_t(i)]->position().x;
    // Relies on the spawn points being listed from left to right. In reverse order the width would
    // be negative and every fit check below would fail.
    const float lane = lanes[1] - lanes[0];
    EXPECT_NEAR(lanes[3] - lanes[2], lane, 1e-4);
    EXPECT_NEAR(lanes[2] - lanes[1], lane, 1e-4) << "the middle line splits two lanes of the same width";
    // With lanes centred at -4.35, -1.45, 1.45 and 4.35, for example, a lane is 2.9 wide and the
    // edge lies at 4.35 + 1.45 = 5.8.
    const float roadEdge = lanes[3] + lane / 2;   // the edge line

    float widest = 0;
    for (const char* model : kModels) {
        engine::GameObject* go = world_->instantiate(std::string("Traffic/") + model, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        const float w = go->getComponent<engine::BoxCollider>()->size.x;
        EXPECT_LE(w + 2 * kMargin, lane) << model << " is " << w << " m wide in a lane of " << lane;
        widest = std::max(widest, w);
    }
    // Two vehicles centred in neighbouring lanes are one lane width apart, and each takes half its
    // own width from that: 2.9 - 2.2 leaves 0.7.
    EXPECT_GE(lane - widest, kMargin) << "two of the widest side by side";

    int cars = 0;
    // Every entry in the folder is taken as a player car template named by its file stem, so a new
    // car is covered without a change to the loop, but the count at the end must follow.
    for (const auto& entry : std::filesystem::directory_iterator(engine::resources::path("Cars", ""))) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        engine::GameObject* go = world_->instantiate("Cars/" + name, engine::Vec3(0, -50, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        auto* car = go->getComponent<PlayerCar>();
        ASSERT_NE(car, nullptr);
        const float half = go->getComponent<engine::BoxCollider>()->size.x / 2;
        EXPECT_GE(lane - half - widest / 2, kMargin) << "lane-centred beside the widest vehicle";
        // maxPos is measured at the car's centre, so half its width is added to get the outer
        // side.
        EXPECT_LE(car->maxPos + half, roadEdge + 0.01f) << "stays on the road";
        ++cars;
    }
    // Also keeps an empty folder from passing with nothing checked.
    EXPECT_EQ(cars, 12);
}

TEST_F(TrafficDataTest, BaseSpeedsFitTheModels) {
    // Reads the template's JSON rather than a spawned car, to compare the base speeds and not the
    // cruising speeds drawn around them. A template with no TrafficCar component gives 0, which
    // the last check of this test rejects.
    auto speedOf = [&](const char* model) {
        const nlohmann::json t = readJson(std::string("Traffic/") + model);
        for (auto& c : t["components"])
            if (c["type"] == "TrafficCar") return c["speed"].get<float>();
        return 0.0f;
    };
    EXPECT_LT(speedOf("Bus"), speedOf("Saloon"));
    EXPECT_LT(speedOf("Lorry"), speedOf("Hatchback"));
    EXPECT_LT(speedOf("Van"), speedOf("Saloon"));
    EXPECT_GT(speedOf("Police"), speedOf("Saloon"));
    for (const char* model : kModels) EXPECT_GT(speedOf(model) - 1, 0.0f) << model;  // the slowest draw still moves
}

TEST_F(TrafficDataTest, TheTrafficSystemHasAFullPoolASpawnerAheadAndADestroyerBehind) {
    engine::log::Capture log;
    engine::GameObject* sys = world_->instantiate("Traffic/TrafficSystem", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(sys, nullptr);
    auto* pool = sys->getComponentInChildren<TrafficCars>();
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(pool->trafficCars.size(), 20u);
    EXPECT_EQ(pool->trafficCars.size(), pool->trafficCarPrefabName.size());
    // A set, because the pool lists a model once for every car of it; repeats must collapse before
    // the comparison with kModels.
    std::set<std::string> models(pool->trafficCarPrefabName.begin(), pool->trafficCarPrefabName.end());
    EXPECT_EQ(models.size(), std::size(kModels));
    auto* spawner = sys->getComponentInChildren<TrafficSpawner2>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->trafficCars.get(), pool);
    EXPECT_GT(spawner->offsetZ, 0.0f);
    ASSERT_EQ(spawner->spawnPoint.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(spawner->spawnPoint[size_t(i)]);
        EXPECT_TRUE(spawner->spawnPoint[size_t(i)]->isChildOf(&spawner->transform()));  // moves with it
        // Points 0 and 1 lie left of the middle line and 2 and 3 on or right of it, the same order
        // the lane test depends on.
        EXPECT_EQ(spawner->spawnPoint[size_t(i)]->position().x < 0, i < 2);
    }
    auto* destroyer = sys->getComponentInChildren<TrafficDestroyer>();
    ASSERT_NE(destroyer, nullptr);
    EXPECT_LT(destroyer->offsetZ, 0.0f);
    auto* gate = destroyer->gameObject().getComponent<engine::BoxCollider>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isTrigger);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_FALSE(log.contains("TRAFFIC"));
}

TEST_F(TrafficDataTest, BothLevelsLoadTheirBlocksAndKeepTheirTablesSafe) {
    struct Case { const char* level; size_t minBlocks; };
    for (const Case& c : {Case{"City", 6}, Case{"Sport", 5}}) {
        SCOPED_TRACE(c.level);
        // One capture per level, so a logged problem is reported under the level that caused it.
        engine::log::Capture log;
        engine::GameObject* go = world_->instantiate(std::string("Levels/") + c.level, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->tag(), "CityBuilder");
        auto* b = go->getComponent<CityBuilder>();
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->cityBlock.size(), c.minBlocks);
        for (auto& block : b->cityBlock) EXPECT_TRUE(block);
        expectSafeTables(b->cityBlock1Num, b->cityBlock2Num, b->cityBlock.size(), c.level);
        EXPECT_FALSE(log.contains("LEVEL"));
        EXPECT_FALSE(log.contains("LOAD"));
        // Every block is one 94-unit stretch of road centred on its origin.
        for (const std::string& name : b->cityBlockName) {
            const nlohmann::json j = readJson("Levels/" + name);
            // Without this flag a block lacking an "Asphalt" child would pass, as the length
            // checks would never run.
            bool found = false;
            for (auto& child : j["children"]) {
                if (child["name"] != "Asphalt") continue;
                found = true;
                // The mesh must be the child's first component. A length of 94 about z = 0 covers
                // -47 to 47, so blocks set 94 apart meet without gap or overlap.
                EXPECT_FLOAT_EQ(child["components"][0]["mesh"]["size"][2].get<float>(), 94.0f) << name;
                EXPECT_FLOAT_EQ(child["position"][2].get<float>(), 0.0f) << name;
            }
            EXPECT_TRUE(found) << name;
        }
        // Both levels use the same world, so the first is removed and a frame is run before the
        // next one is instantiated.
        world_->destroy(go);
        world_->frame(1.0f / 60);
    }
}

TEST_F(TrafficDataTest, TheRainTablesFitTheCity) {
    const nlohmann::json rain = readJson("Levels/CityRainTables");
    const nlohmann::json city = readJson("Levels/City");
    ASSERT_FALSE(rain.is_discarded());
    const auto& builder = city["components"][0];
    const auto t1 = rain["cityBlock1Num"].get<std::vector<int>>();
    const auto t2 = rain["cityBlock2Num"].get<std::vector<int>>();
    // The rain mode overwrites the builder's steps one for one.
    EXPECT_GE(t1.size(), builder["cityBlock1Num"].size());
    // Both rain tables are measured against the first city table, whose length is the number of
    // steps.
    EXPECT_GE(t2.size(), builder["cityBlock1Num"].size());
    // The rain tables have no block list of their own: their numbers index the city's blocks, so
    // the city's list gives the upper limit.
    expectSafeTables(t1, t2, builder["cityBlockName"].size(), "rain");
}

TEST_F(TrafficDataTest, TheCitySpawnPointSetTracksItsPoints) {
    engine::GameObject* go = world_->instantiate("Levels/City", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    // The first frame runs start() on the components, so the set is asked for points only after
    // it.
    world_->frame(1.0f / 60);
    auto* set = go->getComponentInChildren<Spawners>();
    ASSERT_NE(set, nullptr);
    for (auto* group : {&set->leftSideSpawnPoints0, &set->leftSideSpawnPoints1, &set->rightSideSpawnPoints0, &set->rightSideSpawnPoints1})
        EXPECT_FALSE(group->empty());
    const engine::Vec3 p = set->GetRandomPosition(RoadLine::Left);
    EXPECT_LT(p.x, 0.0f);
}

// Each tool must exit with 0 in --check mode. The test needs python3 on the PATH and the tools
// folder beside the resource root; if the command cannot run, the result is nonzero and the test
// fails.
TEST_F(TrafficDataTest, GeneratedAssetsAreCurrent) {
    for (const char* tool : {"tools/gen_traffic.py", "tools/gen_levels.py"}) {
        const std::string cmd = "python3 " + engine::resources::root() + "/../" + tool + " --check";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << tool << " output differs from the committed assets";
    }
}

} // namespace
} // namespace game
