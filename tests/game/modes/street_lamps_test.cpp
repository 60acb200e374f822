// Street lamps at night: each post lays a pool of warm light on the road under its head, which is
// lit, while by day the glass is plain and nothing is drawn on the road; and nothing else beside
// the road glows in the dark. The picture is drawn offscreen and read back; where no GL context
// can be made the rendered checks skip.
#include "mode_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_types.h"
#include "game/modes/weather_modes.h"
#include "tests/support/offscreen_render.h"

#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

using test_support::Picture;
using test_support::Rgb;

constexpr int kW = 640, kH = 360;

int brightness(Rgb c) { return c.r + c.g + c.b; }

class StreetLamps : public testing::ModeTest {
protected:
    static void TearDownTestSuite() { windows_.release(); }

    // The avenue block at the origin in `mode`, seen straight down from above the road; the
    // posts stand at z = ±11.75 in view, the middle between them at z = 0.
    engine::GameObject* avenueFromAbove(int mode, engine::Platform* platform) {
        if (platform) world().setPlatform(platform);
        if (!startRace(mode)) return nullptr;
        engine::GameObject* rig = world().createGameObject("Camera");
        rig->setTag("MainCamera");
        rig->transform().setPosition({0, 30, 0});
        rig->transform().setRotation(engine::math::euler({90, 0, 0}));   // looking down, +z up the picture
        camera_ = rig->addComponent<engine::Camera>();
        engine::GameObject* block = world().instantiate("Levels/City/Avenue", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        frames(3);
        // No car carries the night's headlights here: they stay out of the picture.
        for (NightMode* night : world().findObjectsOfType<NightMode>())
            if (night->frontLights) night->frontLights->setActive(false);
        return block;
    }
    Rgb road(const Picture& p, float x, float z) const {
        return p.at(camera_->worldToScreenPoint({x, 0, z}));
    }

    static test_support::ContextWindows windows_;
    engine::Camera* camera_ = nullptr;
};
test_support::ContextWindows StreetLamps::windows_(kW, kH);

std::vector<engine::GameObject*> lampPosts(engine::GameObject& block) {
    std::vector<engine::GameObject*> posts;
    for (engine::Transform* child : block.transform().children())
        if (child->gameObject().name().rfind("LampPost", 0) == 0) posts.push_back(&child->gameObject());
    return posts;
}

TEST_F(StreetLamps, EveryPostShowsItsPoolAndLitHeadAtNightOnly) {
    auto nightLamp = engine::loadSharedMaterial("Materials/NightLamp");
    ASSERT_TRUE(nightLamp);
    for (int mode : {Constants::FREE_RIDE_MODE, Constants::NIGHT_MODE, Constants::RAIN_MODE}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        const bool night = mode == Constants::NIGHT_MODE;
        engine::GameObject* block = avenueFromAbove(mode, nullptr);
        ASSERT_NE(block, nullptr);
        const auto posts = lampPosts(*block);
        ASSERT_EQ(posts.size(), 8u);
        for (engine::GameObject* post : posts) {
            SCOPED_TRACE(post->name());
            engine::Transform* pool = post->transform().find("NightGlow/Pool");
            engine::Transform* head = post->transform().find("Head");
            ASSERT_TRUE(pool && head);
            EXPECT_EQ(pool->gameObject().activeInHierarchy(), night);
            // Under the head, on the road (not on the pavement beyond the kerb).
            EXPECT_NEAR(pool->position().x, head->position().x, 1e-3f);
            EXPECT_NEAR(pool->position().z, head->position().z, 1e-3f);
            EXPECT_LT(std::fabs(pool->position().x), 6.0f);
            const engine::MaterialData& glass = head->gameObject().getComponent<engine::MeshRenderer>()->currentMaterial();
            EXPECT_EQ(glass.unlit, night) << "a street lamp is off by day";
            if (night) {
                EXPECT_EQ(glass.color, nightLamp->color);
            }
        }
    }
}

// At night the road under a lamp is brighter than the road between two lamps, and a white box
// standing between them (lit by the night's ambient alone) is darker than the lit road: white
// does not glow. By day the road looks the same under a lamp and between.
TEST_F(StreetLamps, TheRoadIsLitUnderTheLampsAndWhiteDoesNotGlow) {
    for (int mode : {Constants::FREE_RIDE_MODE, Constants::NIGHT_MODE}) {
        SCOPED_TRACE(mode);
        engine::Platform* platform = windows_.get(test_support::GlContext::Core);
        if (!platform) GTEST_SKIP() << "no OpenGL context offscreen on this machine";
        TearDown();
        SetUp();
        ASSERT_NE(avenueFromAbove(mode, platform), nullptr);
        engine::GameObject* white = spawn(R"({ "name": "WhiteCrate", "components": [
            { "type": "MeshRenderer", "mesh": { "primitive": "Box" }, "material": { "color": [1, 1, 1, 1] } } ] })");
        ASSERT_NE(white, nullptr);
        white->transform().setPosition({-1.45f, 0.5f, 0});
        frames(1);
        const Picture p = test_support::readBack(*platform, "street_lamps");
        ASSERT_EQ(p.w, kW);
        // 1.5 m in from the heads (x ±5.35), clear of the lane lines and of the heads' outline.
        for (float side : {-1.0f, 1.0f}) {
            for (float lampZ : {-11.75f, 11.75f}) {
                const int under = brightness(road(p, side * 3.85f, lampZ));
                const int between = brightness(road(p, side * 3.85f, 0));
                if (mode == Constants::NIGHT_MODE) EXPECT_GT(under, between + 60) << side << " " << lampZ;
                else EXPECT_NEAR(under, between, 6) << side << " " << lampZ;
            }
        }
        if (mode == Constants::NIGHT_MODE) {
            const int crate = brightness(p.at(camera_->worldToScreenPoint({-1.45f, 1.0f, 0})));
            EXPECT_LT(crate, brightness(road(p, 3.85f, 11.75f)));
        }
        world().setPlatform(nullptr);
    }
}

// Nothing beside the road shines by itself at night but what gives light: the lamps and their
// glow, lit windows and shop fronts, signal lamps.
TEST_F(StreetLamps, OnlyLampsWindowsAndSignalsShineAtNight) {
    const char* blocks[] = {"City/Avenue", "City/Crossing", "City/Towers", "City/Park", "City/Bridge", "City/Market",
                            "Sport/Straight", "Sport/Grandstand", "Sport/Billboards", "Sport/Gantry", "Sport/Country",
                            "Sport/Bridge"};
    ASSERT_NE(startRace(Constants::NIGHT_MODE), nullptr);
    for (const char* name : blocks) {
        SCOPED_TRACE(name);
        engine::GameObject* block = world().instantiate(std::string("Levels/") + name, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(block, nullptr);
        frames(1);
        int shining = 0;
        for (engine::MeshRenderer* r : block->getComponentsInChildren<engine::MeshRenderer>()) {
            const engine::MaterialData& m = r->currentMaterial();
            const bool glows = m.unlit || m.emission.r + m.emission.g + m.emission.b > 0;
            if (!glows) continue;
            ++shining;
            const std::string& n = r->gameObject().name();
            const engine::Transform* parent = r->transform().parent();
            const bool lampGlow = parent && parent->gameObject().name() == "NightGlow";
            const bool gives = lampGlow || n == "Head" || n == "Shop" || n.rfind("Windows", 0) == 0 || n == "Red" ||
                               n.rfind("StartLight", 0) == 0;
            EXPECT_TRUE(gives) << n << " shines at night";
        }
        if (std::string(name).rfind("City/", 0) == 0) {
            EXPECT_GT(shining, 0) << "lamps and windows light the city";
        }
        world().destroy(block);
    }
}

} // namespace
} // namespace game
