// The garage as a player meets it, through the real input path: buying and upgrading a car, and
// tuning one, each checked in the next race.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/prefs.h"
#include "game/garage/color_setting.h"
#include "game/garage/low_rider.h"
#include "game/progress/pref_keys.h"
#include "game/progress/player_money.h"
#include "game/progress/upgrades_xml.h"
#include "game/race/player_car.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace game {
namespace {

// The hue of a colour in degrees (0 red, 120 green, 240 blue) and its chroma (0 for a grey).
struct Hue {
    float degrees, chroma;
};
Hue hueOf(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), c = hi - lo;
    float h = 0;
    if (c > 0) {
        if (hi == r) h = std::fmod((g - b) / c + 6.0f, 6.0f);
        else if (hi == g) h = (b - r) / c + 2.0f;
        else h = (r - g) / c + 4.0f;
    }
    return {h * 60.0f, c};
}
Hue hueOf(const engine::Color& c) { return hueOf(c.r, c.g, c.b); }
Hue hueOf(const test_support::Rgb& c) { return hueOf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f); }
float hueApart(const Hue& a, const Hue& b) {
    const float d = std::fabs(a.degrees - b.degrees);
    return std::min(d, 360.0f - d);
}

class GarageFlowTest : public test_support::SandboxTest {
protected:
    GarageFlowTest() : SandboxTest("garage-flow") {}

    // A player who has done the tutorial and has `money`: play goes on to the selection.
    void SetUp() override {
        SandboxTest::SetUp();
        engine::Prefs::setInt(prefkeys::Learned, 1);
        engine::Prefs::setInt(prefkeys::GameMode, 1);
    }
    static void give(int money) {
        PlayerMoney wallet;
        wallet.AddPlayerMoney(money);
    }
};

TEST_F(GarageFlowTest, BuyACarUpgradeItAndDriveTheUpgradedTopSpeed) {
    give(50000);

    test_support::ScriptWorld run;
    ASSERT_TRUE(run.play("garage2", R"(
        press OnBtnPlay
        wait 0.2
        press OnBtnNext
        press OnBtnNext
        expect-text GarageCanvas/GarageGui/LockIcon/Price "15 000"
        press OnBtnBuyCar
        press OnBtnPlayerAcceptBuyCar
        expect-inactive LockIcon
        expect-pref Car2Open 1
        expect-pref SelectedCarIndex 2
        expect-pref SelectedRealCarIndex 2
        press OnBtnConfigMode
        press OnBtnUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/DialogUpgradeAcceleration/Price 750
        press OnBtnAcceptUpgradeAcceleration
        press OnBtnUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/DialogUpgradeAcceleration/Price 1500
        press OnBtnAcceptUpgradeAcceleration
        expect-text GarageCanvas/GarageGui/UpPanel/MoneyBox/Money "32 750"
        expect-pref PlayerMoney 32750
        press OnBtnFrwd
        wait-scene select
        press OnBtnMode 1
        press OnBtnLevel 0
        press OnBtnDirection 0
        wait-scene universal4
    )"));

    UpgradesXml records;
    records.LoadOrCreate();
    EXPECT_EQ(records.LoadUpgrades(2), "31111111");
    const int upgraded = records.LoadAcceleration(2);

    engine::GameObject* car = run.world().findWithTag("Player");
    ASSERT_TRUE(car);
    const PlayerCar* driven = car->getComponent<PlayerCar>();
    ASSERT_TRUE(driven);
    EXPECT_EQ(car->name().rfind("Sedan", 0), 0u) << car->name();
    // The Sedan starts at 44 with steps of 3.
    EXPECT_EQ(upgraded, 44 + 2 * 3);
    EXPECT_EQ(driven->maxSpeed, float(upgraded));
}

// Tuning: buy a bonnet, lower the car, paint it, and find the race car carrying them, in its
// objects and in the chase camera's picture (drawn offscreen where a GL context can be made).
TEST_F(GarageFlowTest, BuyABonnetLowerTheCarPaintItAndRaceItSo) {
    give(5000);

    std::unique_ptr<engine::Platform> window = test_support::makeOffscreenPlatform(640, 360);
    const bool drawn = window != nullptr;
    auto played = drawn ? std::make_unique<test_support::ScriptWorld>(std::move(window))
                        : std::make_unique<test_support::ScriptWorld>();
    test_support::ScriptWorld& run = *played;
    ASSERT_TRUE(run.play("garage2", R"(
        press OnBtnPlay
        wait 0.2
        press OnBtnTuningMode
        press OnBtnCategory 1
        press OnBtnNext
        expect-active GarageCanvas/GarageGui/SelectTunePanel/BtnBuyTune
        press OnBtnBuyTune
        press OnBtnPlayerAcceptBuyTune
        expect-text GarageCanvas/GarageGui/UpPanel/MoneyBox/Money "4 500"
        press OnBtnBack
        press OnBtnCategory 7
        press OnBtnNext
        press OnBtnNext
        press OnBtnSelectTune
        press OnBtnBack
        press OnBtnBack
        press OnBtnPaintMode
        press OnBtnColor 1
        press OnBtnBack
        press OnBtnFrwd
        wait-scene select 5
    )"));
    // The selection scene's choices are the stored ones; go on into the race, and change the
    // view twice to the chase camera behind the car.
    ASSERT_TRUE(run.play("universal4", R"(
        wait 0.1
        key C
        key C
        wait 2
    )"));
    engine::GameObject* car = run.world().findWithTag("Player");
    ASSERT_TRUE(car);
    engine::Transform* scoop = car->transform().find("Body/TuneScoop");
    ASSERT_TRUE(scoop);
    EXPECT_TRUE(scoop->gameObject().activeSelf());
    const LowRider* rider = car->getComponentInChildren<LowRider>();
    ASSERT_TRUE(rider);
    EXPECT_NEAR(car->transform().find("Body")->localPosition().y, -rider->height[2], 1e-5);
    const ColorSetting* paint = car->getComponentInChildren<ColorSetting>();
    ASSERT_TRUE(paint);
    const engine::Color hull = car->transform().find("Body/Hull")->gameObject().getComponent<engine::MeshRenderer>()->currentMaterial().color;
    EXPECT_NEAR(hull.r, paint->carColors[1].r, 1e-4);
    EXPECT_NEAR(hull.g, paint->carColors[1].g, 1e-4);
    EXPECT_NEAR(hull.b, paint->carColors[1].b, 1e-4);

    if (!drawn) GTEST_SKIP() << "no OpenGL context offscreen: the body's pixel is not read";
    // The middle of the hull's tail, between the bumper and the tail lights: what the chase
    // camera sees of the body. Lit and fogged it is not the paint's exact value, but its hue.
    engine::Transform* tail = car->transform().find("Body/Hull");
    engine::Vec3 lo, hi;
    tail->gameObject().getComponent<engine::MeshRenderer>()->mesh.bounds(lo, hi);
    const engine::Vec3 point(tail->localToWorld() * engine::Vec4((lo.x + hi.x) / 2, lo.y + 0.45f * (hi.y - lo.y), lo.z - 0.01f, 1));
    engine::Camera* camera = engine::Camera::main(run.world());
    ASSERT_TRUE(camera);
    const engine::Vec3 at = camera->worldToScreenPoint(point);
    const test_support::Picture shot = test_support::readBack(run.platform(), "garage_flow");
    ASSERT_EQ(shot.w, 640);
    ASSERT_GT(at.z, 0);
    ASSERT_TRUE(at.x >= 0 && at.x < shot.w && at.y >= 0 && at.y < shot.h) << at.x << ", " << at.y;
    const test_support::Rgb pixel = shot.at(at);
    const Hue seen = hueOf(pixel);
    std::ostringstream what;
    what << "the body's pixel at " << int(at.x) << ", " << int(at.y) << " is " << pixel.r << " " << pixel.g << " " << pixel.b;
    EXPECT_GT(seen.chroma, 0.15f) << what.str();
    EXPECT_LT(hueApart(seen, hueOf(paint->carColors[1])), 20.0f) << what.str();
    EXPECT_GT(hueApart(seen, hueOf(paint->carColors[0])), 60.0f) << what.str() << ": still the stock paint";
}

} // namespace
} // namespace game
