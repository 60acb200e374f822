// The look modes: each sets its sky and ambient light; rain rewrites the city's block tables and
// runs its overlay; night puts the headlights on the leaning body and the night materials on;
// retro turns the main camera grey.
#include "mode_fixture.h"

#include "engine/render/greyscale_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/core/game_types.h"
#include "game/modes/rain.h"
#include "game/modes/weather_modes.h"
#include "game/race/player_car.h"
#include "game/traffic/city_builder.h"

#include <map>

namespace game {
namespace {

using testing::ModeTest;

// One row of the look table: the race mode to start, the sky's name below Skyboxes/, and the
// ambient intensity expected once the race runs.
struct LookCase {
    int mode;
    const char* sky;
    float ambient;
};

class ModeLookTest : public ModeTest, public ::testing::WithParamInterface<LookCase> {};

// Reads the world's render settings 0.2 s into a race of the given mode, so the look has to come
// from the running mode and not from anything this test sets.
TEST_P(ModeLookTest, SetsItsSkyAndAmbientLight) {
    makePlayer();
    ASSERT_NE(startRace(GetParam().mode), nullptr);
    run(0.2f);
    const engine::RenderSettings& render = world().renderSettings();
    EXPECT_EQ(render.skybox, std::string("Skyboxes/") + GetParam().sky);
    EXPECT_FLOAT_EQ(render.ambientIntensity, GetParam().ambient);
    // The sky is loaded a second time by its name and compared with the data in use. The right
    // name with another sky's data would otherwise pass.
    engine::SkyData expected;
    ASSERT_TRUE(engine::loader::loadSky(render.skybox, expected));
    EXPECT_EQ(render.sky.zenith, expected.zenith);
    EXPECT_EQ(render.sky.stars, expected.stars);
}

// Free ride, arcade and tank share the day sky at 1.5. Retro has a sky of its own at the same 1.5,
// while rain halves the light to 0.75 and night lowers it to 0.35.
INSTANTIATE_TEST_SUITE_P(Modes, ModeLookTest, ::testing::Values(
    LookCase{Constants::FREE_RIDE_MODE, "Day", 1.5f}, LookCase{Constants::RAIN_MODE, "Rain", 0.75f},
    LookCase{Constants::NIGHT_MODE, "Night", 0.35f}, LookCase{Constants::ARCADE_MODE, "Day", 1.5f},
    LookCase{Constants::TANK_MODE, "Day", 1.5f}, LookCase{Constants::RETRO_MODE, "Retro", 1.5f}));

class RainModeTest : public ModeTest {
protected:
    // Gives null both when no object carries the tag and when the tagged object has no
    // CityBuilder, so callers check the result before using it.
    CityBuilder* builder() {
        engine::GameObject* b = world().findWithTag("CityBuilder");
        return b ? b->getComponent<CityBuilder>() : nullptr;
    }
};

TEST_F(RainModeTest, RewritesTheBlockTablesOnTheCityOnly) {
    for (int level : {Constants::CITY_LEVEL, Constants::SPORT_LEVEL}) {
        SCOPED_TRACE(level);
        // Both levels run inside one test body, where the framework does not reset the fixture.
        // Calling the pair by hand gives each level a new world, and the framework's own TearDown
        // closes the last one.
        TearDown();
        SetUp();
        makePlayer();
        ASSERT_NE(startRace(Constants::RAIN_MODE, level, true), nullptr);
        CityBuilder* road = builder();
        ASSERT_NE(road, nullptr);
        // Copies, not references: they must still hold the dry tables after the frame below, when
        // the road's own tables may have been rewritten.
        const std::vector<int> dry1 = road->cityBlock1Num, dry2 = road->cityBlock2Num;
        RainMode* rain = world().findObjectOfType<RainMode>();
        ASSERT_NE(rain, nullptr);
        frames(1);
        if (level == Constants::CITY_LEVEL) {
            // If the rain table equalled the dry one, the comparison below would pass without any
            // rewrite.
            ASSERT_NE(rain->cityBlock1Num, dry1);
            // The road keeps its table length: only the first dry1.size() rain entries are
            // compared, so a longer rain table is cut to fit. The rain table must have at least
            // that many entries, or the range would run past its end.
            EXPECT_EQ(road->cityBlock1Num, std::vector<int>(rain->cityBlock1Num.begin(), rain->cityBlock1Num.begin() + dry1.size()));
            EXPECT_EQ(road->cityBlock2Num, std::vector<int>(rain->cityBlock2Num.begin(), rain->cityBlock2Num.begin() + dry1.size()));
        } else {
            EXPECT_EQ(road->cityBlock1Num, dry1);
            EXPECT_EQ(road->cityBlock2Num, dry2);
        }
    }
}

// The tables are merged entry by entry. In the first table, index 0 takes the rain block 6, index
// 1 keeps its dry block because 999 does not exist, and from index 2 on the rain table has ended,
// so the dry blocks stay.
TEST_F(RainModeTest, TablesThatDoNotFitKeepTheDryBlocks) {
    makePlayer();
    ASSERT_NE(startRace(Constants::RAIN_MODE, Constants::CITY_LEVEL, true), nullptr);
    CityBuilder* road = builder();
    RainMode* rain = world().findObjectOfType<RainMode>();
    // Three entries are the least that leave one beyond the two-entry rain tables set below.
    ASSERT_TRUE(road && rain && road->cityBlock1Num.size() >= 3);
    const std::vector<int> dry1 = road->cityBlock1Num;
    rain->cityBlock1Num = {6, 999};          // too short, and a block that does not exist
    rain->cityBlock2Num = {7, 7};
    frames(1);
    EXPECT_EQ(road->cityBlock1Num[0], 6);
    EXPECT_EQ(road->cityBlock2Num[0], 7);
    EXPECT_EQ(road->cityBlock1Num[1], dry1[1]);
    for (size_t i = 2; i < dry1.size(); ++i) EXPECT_EQ(road->cityBlock1Num[i], dry1[i]);
}

TEST_F(RainModeTest, OverlayShowsOneFrameAtATimeInTurn) {
    makePlayer();
    ASSERT_NE(startRace(Constants::RAIN_MODE), nullptr);
    frames(1);
    Rain* overlay = world().findObjectOfType<Rain>();
    ASSERT_NE(overlay, nullptr) << "the rain overlay starts with the rain";
    engine::Transform* frame[3] = {overlay->rain1.get(), overlay->rain2.get(), overlay->rain3.get()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(frame[i], nullptr);
        EXPECT_EQ(frame[i]->gameObject().getComponent<engine::Image>()->sprite, "Sprites/rain" + std::to_string(i + 1));
    }
    // Holds the visible image only when it changes: frames showing 0, 0, 0, 1, 1 are stored as 0,
    // 1.
    std::vector<int> shown;
    for (int f = 0; f < 90; ++f) {
        frames(1);
        int visible = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (frame[i]->gameObject().activeSelf()) { visible = i; ++count; }
        // Exactly one image may be active. This also rules out the -1 that visible keeps when none
        // is.
        ASSERT_EQ(count, 1) << "frame " << f;
        if (shown.empty() || shown.back() != visible) shown.push_back(visible);
    }
    // 1.5 s at a change every 0.1 s: about fifteen turns, always in the order 1, 2, 3.
    ASSERT_GE(shown.size(), 13u);
    // The sequence may begin at any image, as only neighbours are compared: 0 leads to 1, 1 to 2,
    // and 2 back to 0.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 3);
}

TEST_F(ModeTest, NightHeadlightsRideOnTheCarBody) {
    // The race starts before the car exists, so the lights cannot be attached at the start and
    // have to find the player later.
    ASSERT_NE(startRace(Constants::NIGHT_MODE), nullptr);
    engine::GameObject* car = spawn(R"({ "name": "Car", "tag": "Player",
        "components": [ { "type": "PlayerCar", "chassis": "Body", "attachmentPointFrontLight": "Body/Front" } ],
        "children": [ { "name": "Body", "children": [ { "name": "Front", "position": [0, 0.7, 2.2] } ] } ] })");
    ASSERT_NE(car, nullptr);
    // Away from the origin, a mix-up of local and world positions shows: the front point is now at
    // (1, 0.7, 42.2) in the world, but still (0, 0.7, 2.2) within the body.
    car->transform().setPosition({1, 0, 40});
    NightMode* night = world().findObjectOfType<NightMode>();
    ASSERT_TRUE(night && night->frontLights);
    engine::Transform& lights = night->frontLights->transform();
    frames(2);
    EXPECT_EQ(lights.parent(), nullptr);      // waits 0.1 s for the car to settle
    run(0.15f);
    engine::Transform* body = car->transform().find("Body");
    // The parent has to be the chassis, not the car's root object, for the beams to lean with the
    // body.
    ASSERT_EQ(lights.parent(), body);
    EXPECT_NEAR(glm::distance(lights.position(), body->find("Front")->position()), 0.0f, 1e-4f);
    int spots = 0;
    for (auto* light : night->frontLights->getComponentsInChildren<engine::Light>())
        if (light->type == engine::LightKind::Spot) {
            ++spots;
            EXPECT_GT(light->transform().forward().z, 0.9f);   // down the road ahead
        }
    EXPECT_EQ(spots, 2);
    // And a soft light over the car's own body, so the player's car reads in the dark.
    int over = 0;
    // Counts point lights more than 1 above the body and behind the front attachment point. With
    // the body at (1, 0, 40) that means y over 1 and z under 42.2.
    for (auto* light : night->frontLights->getComponentsInChildren<engine::Light>())
        if (light->type == engine::LightKind::Point && light->transform().position().y > body->position().y + 1 &&
            light->transform().position().z < body->find("Front")->position().z)
            ++over;
    EXPECT_EQ(over, 1);
}

TEST_F(ModeTest, NightMaterialsFromTheFirstFrameAndOnlyAtNight) {
    const std::map<int, bool> night = {{Constants::FREE_RIDE_MODE, false}, {Constants::RAIN_MODE, false},
                                       {Constants::NIGHT_MODE, true}, {Constants::RETRO_MODE, false}};
    auto lamp = engine::loadSharedMaterial("Materials/NightLamp");
    ASSERT_TRUE(lamp);
    for (auto [mode, atNight] : night) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        ASSERT_NE(startRace(mode), nullptr);
        // The lamp starts with a plain grey material of its own, so a match with the night
        // material can only come from the change.
        engine::GameObject* head = spawn(R"({ "name": "LampHead", "components": [
            { "type": "MeshRenderer", "mesh": { "primitive": "Box" }, "material": { "color": [0.3, 0.3, 0.3, 1] } },
            { "type": "MaterialChange", "nightMaterial": "Materials/NightLamp" } ] })");
        ASSERT_NE(head, nullptr);
        frames(1);
        const engine::MaterialData& m = head->getComponent<engine::MeshRenderer>()->currentMaterial();
        // Comparing with atNight checks both directions: at night colour and unlit flag must both
        // match the night lamp, and in the other modes at least one must differ.
        EXPECT_EQ(m.color == lamp->color && m.unlit == lamp->unlit, atNight);
        // Looks again a second later, so a material that is put on late or taken off again fails
        // too.
        run(1);
        EXPECT_EQ(head->getComponent<engine::MeshRenderer>()->currentMaterial().color == lamp->color, atNight);
    }
}

TEST_F(ModeTest, RetroTurnsTheMainCameraGrey) {
    engine::GameObject* rig = world().createGameObject("CameraRig");
    rig->setTag("MainCamera");
    rig->addComponent<engine::Camera>();
    ASSERT_NE(startRace(Constants::RETRO_MODE), nullptr);
    frames(1);
    // The test gives the rig only a camera, so an effect found here was added by the race.
    auto* grey = rig->getComponent<engine::GreyscaleEffect>();
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->enabled());
    EXPECT_EQ(grey->shader, "greyscale");
}

} // namespace
} // namespace game
