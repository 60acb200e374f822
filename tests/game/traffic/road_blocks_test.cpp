// The road-block builder and its trigger, on small fixture levels in a temporary resource folder.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources_text.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/traffic/city_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

// Writes the numbers as a JSON array: {0, 1, 2} becomes [0,1,2] and an empty vector becomes [].
std::string list(const std::vector<int>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

// Gives each test its own resource folder and world. The resource root, the template cache and the
// log's quiet flag outlive a single test, so SetUp changes them and TearDown puts them back.
class RoadBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/oncoming-blocks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Must be read before setRoot below, or TearDown would have nothing to go back to.
        savedRoot_ = engine::resources::root();
        fs::create_directories(dir_ + "/Levels/T");
        for (int i = 0; i < 5; ++i) write("Levels/T/B" + std::to_string(i) + ".json", "{\"name\": \"B" + std::to_string(i) + "\"}");
        // A block with a build trigger in it.
        write("Levels/T/Trigger.json", R"({"name": "Trigger", "children": [ {"name": "Gate", "position": [0, 1, 20],
            "components": [ {"type": "BoxCollider", "size": [10, 3, 2], "isTrigger": true}, {"type": "CityBuildCollider"} ] } ]})");
        engine::resources::setRoot(dir_);
        engine::loader::clearTemplateCache();
        engine::log::setQuiet(true);
        // The builder chooses between its two tables at random; a fixed seed makes that choice
        // repeat from run to run.
        engine::Random::seed(3);
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first, while its resource folder still exists.
        world_.reset();
        engine::resources::setRoot(savedRoot_);
        engine::loader::clearTemplateCache();
        engine::log::setQuiet(false);
        fs::remove_all(dir_);
    }
    void write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything loads it. It creates no folders: the parent must already exist.
        std::ofstream(dir_ + "/" + rel) << text;
    }

    // Writes and loads a level, then runs its first frame (the three start blocks).
    CityBuilder* level(const std::vector<std::string>& blocks, const std::vector<int>& t1, const std::vector<int>& t2) {
        std::string names;
        // Quotes and joins the names: T/B0 and T/B1 become "T/B0","T/B1".
        for (size_t i = 0; i < blocks.size(); ++i) names += (i ? ",\"" : "\"") + blocks[i] + "\"";
        write("Levels/Lv.json", "{\"name\": \"Lv\", \"tag\": \"CityBuilder\", \"components\": [ {\"type\": \"CityBuilder\", \"cityBlockName\": [" +
                                    names + "], \"cityBlock1Num\": " + list(t1) + ", \"cityBlock2Num\": " + list(t2) + "} ]}");
        // Each call writes the same Levels/Lv path, so a template cached from an earlier level
        // must not be reused.
        engine::loader::clearTemplateCache();
        engine::GameObject* go = world_->instantiate("Levels/Lv", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        if (!go) return nullptr;
        world_->frame(1.0f / 60);
        return go->getComponent<CityBuilder>();
    }

    // The active block standing at z, or −1.
    static int blockAt(const CityBuilder& b, float z) {
        // Exact float comparison works here because blocks stand at whole multiples of 94, which a
        // float holds exactly.
        for (size_t i = 0; i < b.cityBlock.size(); ++i)
            if (b.cityBlock[i] && b.cityBlock[i]->activeSelf() && b.cityBlock[i]->transform().position().z == z) return int(i);
        return -1;
    }

    std::string dir_, savedRoot_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(RoadBlocksTest, ThreeBlocksEndToEndThenOneMorePerBuildWithTheTablesWrapping) {
    // Both tables are equal, so the random choice between them cannot change the result.
    CityBuilder* b = level({"T/B0", "T/B1", "T/B2", "T/B3"}, {0, 1, 2}, {0, 1, 2});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(blockAt(*b, 0), 0);
    EXPECT_EQ(blockAt(*b, 94), 1);
    EXPECT_EQ(blockAt(*b, 188), 2);
    EXPECT_FALSE(b->cityBlock[3]->activeSelf());  // never named by a table
    // Three start builds over a table of three steps bring the index back to 0.
    EXPECT_EQ(b->curIndexBlock, 0);

    b->Build();  // the fourth build is step 0 again: block 0 jumps to the front
    // Blocks are 94 units long, so the fourth one stands at 3 * 94 = 282, and the offset for the
    // next becomes 376.
    EXPECT_EQ(blockAt(*b, 282), 0);
    EXPECT_EQ(blockAt(*b, 0), -1);
    EXPECT_EQ(b->curIndexBlock, 1);
    EXPECT_EQ(b->curOffsetV3, engine::Vec3(0, 0, 376));
    EXPECT_EQ(&b->cityBlock[0]->transform().parent()->gameObject(), &b->gameObject());
}

TEST_F(RoadBlocksTest, EachBuildTakesItsStepFromOneOfTheTwoTables) {
    // The tables differ at every step (0 or 4, 1 or 2, 2 or 0, 3 or 1), so the block that was
    // placed tells which table was used.
    const std::vector<int> t1 = {0, 1, 2, 3}, t2 = {4, 2, 0, 1};
    CityBuilder* b = level({"T/B0", "T/B1", "T/B2", "T/B3", "T/B4"}, t1, t2);
    ASSERT_NE(b, nullptr);
    int fromFirst = 0, fromSecond = 0;
    for (int i = 0; i < 60; ++i) {
        // Step and offset are read before Build, which advances both. After the three start builds
        // the first round here has step 3 and z 282, and must place block 3 or block 1.
        const int step = b->curIndexBlock;
        const float z = b->curOffsetV3.z;
        b->Build();
        const int placed = blockAt(*b, z);
        ASSERT_TRUE(placed == t1[step] || placed == t2[step]) << "build " << i;
        fromFirst += placed == t1[step];
        fromSecond += placed == t2[step];
        EXPECT_EQ(b->curIndexBlock, (step + 1) % 4);
    }
    // Over 60 builds both tables must have been used at least once.
    EXPECT_GT(fromFirst, 0);
    EXPECT_GT(fromSecond, 0);
}

TEST_F(RoadBlocksTest, ABlockNamedAgainJumpsToTheFrontAtOnce) {
    // Step 0 puts block 0 at z 0, step 1 moves that same block to 94, and step 2 puts block 1 at
    // 188. There is one instance per block name, so z 0 is left empty.
    CityBuilder* b = level({"T/B0", "T/B1"}, {0, 0, 1}, {0, 0, 1});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(blockAt(*b, 0), -1);
    EXPECT_EQ(blockAt(*b, 94), 0);
    EXPECT_EQ(blockAt(*b, 188), 1);
}

TEST_F(RoadBlocksTest, ABuildTriggerAsksForOneBlockOnlyAndOnlyForThePlayer) {
    CityBuilder* b = level({"T/Trigger", "T/B1", "T/B2"}, {0, 1, 2}, {0, 1, 2});
    ASSERT_NE(b, nullptr);
    world_->frame(1.0f / 60);  // the gate's own first frame finds the builder
    auto* gate = b->cityBlock[0]->getComponentInChildren<CityBuildCollider>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->cityBuilder.get(), b);

    engine::GameObject* traffic = world_->createGameObject("Car");
    traffic->setTag("TrafficCar");
    auto* trafficBox = traffic->addComponent<engine::BoxCollider>();
    engine::GameObject* player = world_->createGameObject("Player");
    player->setTag("Player");
    auto* playerBox = player->addComponent<engine::BoxCollider>();

    // The handler is called directly and no frame runs after these objects are made, so the builds
    // counted below come only from the calls written here. Traffic leaves the index at 0.
    gate->onTriggerEnter(*trafficBox);
    EXPECT_EQ(b->curIndexBlock, 0);
    gate->onTriggerEnter(*playerBox);
    EXPECT_EQ(b->curIndexBlock, 1);
    // The block comes round again; its trigger stays spent.
    b->Build();
    b->Build();
    // The index has gone 1, 2 and back to 0. If either of these two calls still built a block, it
    // would no longer be 0.
    gate->onTriggerEnter(*playerBox);
    gate->onTriggerEnter(*playerBox);
    EXPECT_EQ(b->curIndexBlock, 0);
    EXPECT_TRUE(gate->triggered);
}

TEST_F(RoadBlocksTest, BadLevelDataIsReportedAndTheRoadGoesOnWithoutIt) {
    engine::log::Capture log;
    // Block 1 does not load, entry 5 names no block, the second table is one step short.
    CityBuilder* b = level({"T/B0", "T/Missing", "T/B2", "T/B3"}, {0, 1, 5, 2, 3, 0}, {2, 0, 3, 3, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(log.contains("Lv: cityBlockName[1] \"T/Missing\" does not load"));
    EXPECT_TRUE(log.contains("Lv: cityBlock1Num[1] = 1 names no block"));
    EXPECT_TRUE(log.contains("Lv: cityBlock1Num[2] = 5 names no block"));
    EXPECT_TRUE(log.contains("Lv: cityBlock2Num has 5 entries, fewer than the 6 of cityBlock1Num"));
    // A step is kept only if both tables name a loaded block for it. Steps 1 and 2 fail in the
    // first table and step 5 has no partner in the second, which leaves steps 0, 3 and 4 of each:
    // 0, 2, 3 and 2, 3, 0.
    EXPECT_EQ(b->cityBlock1Num, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(b->cityBlock2Num, (std::vector<int>{2, 3, 0}));
    // The road stays continuous: every build places a loaded block at the next 94 units.
    for (int i = 0; i < 12; ++i) {
        const float z = b->curOffsetV3.z;
        b->Build();
        EXPECT_NE(blockAt(*b, z), -1);
        EXPECT_EQ(b->curOffsetV3.z, z + 94);
    }

    // A table rewritten later with a bad entry (as the rain mode may) falls back to the other.
    b->curIndexBlock = 0;
    // There are only four blocks, so 42 names none. Whichever table the next build draws, block 3
    // is the only valid answer for step 0.
    b->cityBlock1Num[0] = 42;
    b->cityBlock2Num[0] = 3;
    const float z = b->curOffsetV3.z;
    b->Build();
    EXPECT_EQ(blockAt(*b, z), 3);
}

TEST_F(RoadBlocksTest, ALevelWithNoUsableStepBuildsNothing) {
    engine::log::Capture log;
    // The only block does not load, so both steps are dropped and no table entry is left.
    CityBuilder* b = level({"T/Missing"}, {0, 0}, {0, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(log.contains("no usable road-block step"));
    b->Build();
    // The offset still at zero shows that neither the start builds nor the explicit one moved the
    // road on.
    EXPECT_EQ(b->curOffsetV3, engine::Vec3(0));
}

} // namespace
} // namespace game
