// The race HUD: control panels by type, panels of pause and run over, floating messages in
// game time, and the small UI helpers.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "game/progress/pref_keys.h"
#include "game/race/blinker.h"
#include "game/race/floating_messages.h"
#include "game/race/gui_controller.h"
#include "game/race/pause.h"
#include "game/race/rotate.h"
#include "game/race/texture_loader.h"
#include "tests/game/race/race_scene_fixture.h"

#include <cmath>
#include <vector>

namespace game {
namespace {

using testing::kFrame;

class HudTest : public testing::RaceSceneTest {
protected:
    void SetUp() override {
        RaceSceneTest::SetUp();
        // The mode has to be stored before the race starts; without the key the scene would open
        // with the tutorial.
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        startRace();
    }
    GUIController& gui() { return *object("MAIN").getComponent<GUIController>(); }
    // Returns the living messages in the order of the world's object list. The tests read the
    // older message at index 0, and the check for alive leaves out those already destroyed but
    // still listed.
    std::vector<engine::GameObject*> messages() {
        std::vector<engine::GameObject*> out;
        for (auto& o : world_->objects())
            if (o->getComponent<FloatingMessages>() && o->alive()) out.push_back(o.get());
        return out;
    }
};

TEST_F(HudTest, OnlyTheControlPanelOfTheTypeShowsAndATypeWithoutOneHidesThemAll) {
    struct Case { int type; bool tilt, buttons; };
    // Types 2 and -1 have no panel. They come after a type that has one, so a panel left over from
    // the case before would be caught.
    for (Case c : {Case{1, false, true}, {0, true, false}, {2, false, false}, {-1, false, false}}) {
        gui().InputType(c.type);
        EXPECT_EQ(shown("Canvas/Controls/Tilt"), c.tilt) << c.type;
        EXPECT_EQ(shown("Canvas/Controls/Buttons"), c.buttons) << c.type;
    }
}

TEST_F(HudTest, MessagesAndReadOutsReachTheirLabels) {
    // The calls take effect at once, so the labels and panels are read without running a frame.
    gui().ShowMessage("Fuel low");
    EXPECT_TRUE(shown("Canvas/Message"));
    EXPECT_EQ(object("Canvas/Message/Text").getComponent<engine::Text>()->text, "Fuel low");
    gui().ShowSpeed("123");
    EXPECT_EQ(object("Canvas/Game/Speed").getComponent<engine::Text>()->text, "123");
    gui().Crashed();
    EXPECT_TRUE(shown("Canvas/Lose"));
    gui().ShowLoading();
    EXPECT_TRUE(shown("Canvas/Loading"));
}

// The second message starts half a second after the first, which shows that each one keeps its own
// clock.
TEST_F(HudTest, FloatingMessagesRiseFadeAndGoAfterTwoSecondsOfGameTimeEach) {
    gui().ShowFloatingMessage("+100");
    frames(30);
    gui().ShowFloatingMessage("+200");
    frames(1);
    std::vector<engine::GameObject*> two = messages();
    ASSERT_EQ(two.size(), 2u);
    engine::GameObject* first = two[0];
    EXPECT_EQ(first->transform().parent(), &object("Canvas").transform());
    EXPECT_EQ(first->getComponent<engine::Text>()->text, "+100");
    EXPECT_EQ(two[1]->getComponent<engine::Text>()->text, "+200");
    auto* fm = first->getComponent<FloatingMessages>();
    // The first message has lived for 31 frames, or 0.52 s: about 52 units of rise and about 0.48
    // of its opacity left. Both limits leave room for a frame or two.
    EXPECT_GT(fm->tmpMyRectTransformLocalPosition.y, 40) << "rises at 100 units a second";
    EXPECT_LT(first->getComponent<engine::Text>()->color.a, 0.55f) << "fades over the first second";

    // Paused: both stand still, however long.
    const float y = fm->tmpMyRectTransformLocalPosition.y;
    world_->setTimeScale(0);
    // 300 frames would be 5 s, well beyond the life of a message, so an age counted in real time
    // would remove both here.
    frames(300);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(fm->tmpMyRectTransformLocalPosition.y, y);
    world_->setTimeScale(1);

    // The first message has 31 + 85 = 116 frames of game time behind it and needs 120 to reach two
    // seconds.
    frames(85);  // 1.93 s after the first
    EXPECT_EQ(messages().size(), 2u);
    // This takes the first to 124 frames and the second only to 94, so just one of them may go.
    frames(8);   // past 2 s: the first is gone
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0]->getComponent<engine::Text>()->text, "+200");
    // The second message reaches 124 frames too, and its two seconds are over.
    frames(30);
    EXPECT_TRUE(messages().empty());
}

TEST(HudHelpers, ABlinkerPulsesInGameTimeAndFreezesWhilePaused) {
    engine::World world;
    engine::GameObject* go = world.createGameObject("Glow");
    auto* img = go->addComponent<engine::Image>();
    img->color = engine::Color{1, 0, 0, 1};
    auto* blinker = go->addComponent<Blinker>();
    blinker->glowingSpeed = 2;
    // 15 frames are 0.25 s, and at speed 2 the alpha moves by about 0.5 from its start at 1, to
    // the middle of the range checked below.
    for (int i = 0; i < 15; ++i) world.frame(kFrame);
    const float a = img->color.a;
    EXPECT_GT(a, 0.3f);
    EXPECT_LT(a, 0.7f);
    // The pulse works on the alpha alone and must leave the colour as it was set.
    EXPECT_EQ(img->color.r, 1);
    world.setTimeScale(0);
    for (int i = 0; i < 20; ++i) world.frame(kFrame);
    EXPECT_EQ(img->color.a, a);
}

// Two equal spinners are placed on either side of the camera, so the only difference between them
// is whether it sees them.
TEST(HudHelpers, ARotatingObjectTurnsOnlyWhileACameraSeesIt) {
    engine::World world;
    engine::GameObject* eye = world.createGameObject("Eye");
    eye->addComponent<engine::Camera>();
    auto spinner = [&](const char* name, float z) {
        engine::GameObject* go = world.createGameObject(name);
        go->transform().setPosition(engine::Vec3(0, 0, z));
        auto* mr = go->addComponent<engine::MeshRenderer>();
        mr->mesh.primitive = engine::Primitive::Box;
        auto* r = go->addComponent<Rotate>();
        r->speed = 90;
        r->direction = engine::Vec3(0, 1, 0);
        return go;
    };
    engine::GameObject* seen = spinner("Ahead", 10);
    engine::GameObject* unseen = spinner("Behind", -10);
    for (int i = 0; i < 30; ++i) world.frame(kFrame);
    // Half a second at 90 degrees a second is about 45 degrees. The lower limit of 20 allows for
    // frames before the object is first seen, and the absolute value accepts either direction.
    EXPECT_GT(std::abs(engine::math::wrapAngle(seen->transform().eulerAngles().y)), 20);
    // An exact match with the starting rotation shows that the hidden object was not turned at
    // all, not even for one frame.
    EXPECT_EQ(unseen->transform().rotation(), engine::Quat(1, 0, 0, 0));
}

TEST(HudHelpers, ATextureLoaderHoldsItsSpriteOnlyWhileShown) {
    engine::World world;
    engine::GameObject* canvas = world.createGameObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* go = world.createGameObject("Picture", &canvas->transform());
    // Hidden before the components are added, so that the loader cannot fetch its sprite before
    // the name is set and the first check is made.
    go->setActive(false);
    auto* img = go->addComponent<engine::Image>();
    auto* loader = go->addComponent<TextureLoader>();
    loader->imageName = "BtnFire";
    EXPECT_FALSE(engine::sprites::isLoaded("Sprites/BtnFire"));
    // The second round shows that the sprite can be loaded again after it has been unloaded.
    for (int round = 0; round < 2; ++round) {
        go->setActive(true);
        world.frame(kFrame);
        EXPECT_EQ(img->sprite, "Sprites/BtnFire");
        EXPECT_TRUE(engine::sprites::isLoaded("Sprites/BtnFire"));
        go->setActive(false);
        world.frame(kFrame);
        EXPECT_EQ(img->sprite, "");
        EXPECT_FALSE(engine::sprites::isLoaded("Sprites/BtnFire")) << "unloaded when hidden";
    }
}

TEST(HudHelpers, APauseObjectStopsTheGameWhenCreated) {
    engine::World world;
    // No frame is run, so the pause has to take hold as soon as the component is added.
    world.createGameObject("Stop")->addComponent<Pause>();
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_TRUE(world.audio().paused());
}

} // namespace
} // namespace game
