// The wallet and the score records as scene components: registered under the names the scene
// data uses, loaded on creation so that start() of any neighbour finds them ready.
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml_component.h"
#include "game/progress/utilities.h"
#include "tests/game/progress/progress_fixture.h"

namespace game {
namespace {

class ProgressComponentsTest : public testing::ProgressTest {};

TEST_F(ProgressComponentsTest, SceneComponentsLoadTheStoredProgressOnCreation) {
    PlayerMoney stored;
    stored.AddPlayerMoney(1234);

    auto proto = engine::loader::buildTemplate(R"({"name":"MAIN","tag":"MAIN","components":[
        {"type":"PlayerMoney","playerMoney":50},{"type":"ScoresXml"}]})", "test");
    ASSERT_TRUE(proto);
    engine::World world;
    engine::GameObject* main = world.instantiate(*proto->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0));

    auto* wallet = main->getComponent<PlayerMoneyComponent>();
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->playerMoney, 1234);
    EXPECT_TRUE(main->sendMessage("AddPlayerMoney", 6));
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::PlayerMoney, 0), 1240);

    auto* records = main->getComponent<ScoresXmlComponent>();
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->State().has_value());
    EXPECT_TRUE(engine::files::exists(dataFile("Scores.xml")));
}

} // namespace
} // namespace game
