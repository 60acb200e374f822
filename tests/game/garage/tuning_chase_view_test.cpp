// Tuning parts as the player sees them while driving: every choice of every category changes
// the picture of the race's chase camera, behind and above the car, on every car of the garage.
// Drawn offscreen through the GL renderer and read back; the suite skips where no GL context
// can be made.
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/core/car_roster.h"
#include "game/garage/car_parts.h"
#include "game/progress/pref_keys.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game {
namespace {

constexpr int kW = 480, kH = 270;
// The least a choice must change: a patch of about 6 by 6 pixels at this size (some 30 by 30
// at a phone's), the size of a lamp at the car's front.
constexpr long kLeastPixels = 40;
constexpr int kTolerance = 12;
constexpr int kChaseCamera = 2;
constexpr float kLaneChangeYaw = 15;   // degrees between the car's heading and the camera's

const char* categoryName(CarPartCategories c) {
    switch (c) {
    case CarPartCategories::BumperFront: return "front bumper";
    case CarPartCategories::Bonnet: return "bonnet";
    case CarPartCategories::Wheels: return "wheels";
    case CarPartCategories::BumperRear: return "rear bumper";
    default: return "?";
    }
}

class TuningChaseViewTest : public test_support::SandboxTest {
protected:
    TuningChaseViewTest() : SandboxTest("tuning-chase") {}
    static void TearDownTestSuite() { platform_.reset(); }

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        if (!tried_) {
            tried_ = true;
            platform_ = test_support::makeOffscreenPlatform(kW, kH);
        }
        if (!platform_) GTEST_SKIP() << "no OpenGL context offscreen on this machine";
        engine::loader::clearTemplateCache();
    }

    // The race with garage car `index`, stock, seen through the chase camera once it has
    // caught up with the car.
    std::unique_ptr<engine::World> race(int index) {
        engine::Prefs::setInt(prefkeys::Learned, 1);
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, index);
        engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, kCarRoster[size_t(index)].realCarIndex);
        engine::Prefs::setInt(prefkeys::CamIndex, kChaseCamera);
        auto world = std::make_unique<engine::World>();
        world->setPlatform(platform_.get());
        if (!world->loadSceneNow("universal4")) return nullptr;
        for (int i = 0; i < 90; ++i) world->frame(1.0f / 30.0f);
        return world;
    }
    // The same moment again: time stands still, only what the test changed differs.
    test_support::Picture still(engine::World& world) {
        world.frame(0);
        return test_support::readBack(*platform_, "tuning_chase");
    }

    static std::unique_ptr<engine::Platform> platform_;
    static bool tried_;
};
std::unique_ptr<engine::Platform> TuningChaseViewTest::platform_;
bool TuningChaseViewTest::tried_ = false;

TEST_F(TuningChaseViewTest, EveryChoiceOfEveryCategoryShowsFromTheChaseCamera) {
    for (int index = 0; index < int(kCarRoster.size()); ++index) {
        std::unique_ptr<engine::World> world = race(index);
        ASSERT_TRUE(world) << "car " << index;
        engine::GameObject* car = world->findWithTag("Player");
        ASSERT_TRUE(car);
        const std::string who = car->name();
        // Straight behind for the body parts; the wheels show when the car turns under the
        // camera, as in a lane change (the camera follows the heading with a lag).
        const engine::Quat straight = car->transform().rotation();
        const engine::Quat turned = straight * engine::math::euler(engine::Vec3(0, kLaneChangeYaw, 0));

        for (CarPartCategory* category : car->getComponentsInChildren<CarPartCategory>()) {
            ASSERT_GE(category->parts.size(), 2u) << who;
            const bool wheels = category->carPartCategoryName == CarPartCategories::Wheels;
            car->transform().setRotation(wheels ? turned : straight);
            const test_support::Picture stock = still(*world);
            ASSERT_EQ(stock.w, kW);
            // Nothing moves while time stands still: any difference below is the part's.
            ASSERT_EQ(test_support::differingPixels(stock, still(*world), 0), 0) << who;
            OriginalPart* fitted = category->parts[0]->gameObject().getComponent<OriginalPart>();
            ASSERT_TRUE(fitted);
            for (size_t k = 1; k < category->parts.size(); ++k) {
                OriginalPart* part = category->parts[k]->gameObject().getComponent<OriginalPart>();
                ASSERT_TRUE(part);
                fitted->OnBtnPart(false);
                part->OnBtnPart(true);
                const long changed = test_support::differingPixels(stock, still(*world), kTolerance);
                EXPECT_GE(changed, kLeastPixels)
                    << who << ": " << categoryName(category->carPartCategoryName) << " choice " << k
                    << " hardly shows from the chase camera";
                part->OnBtnPart(false);
                fitted->OnBtnPart(true);
            }
            // Back to stock, the picture is the stock one again (a part left showing would be
            // a fault of the switching, not of the view).
            EXPECT_LE(test_support::differingPixels(stock, still(*world), kTolerance), kLeastPixels / 4)
                << who << ": " << categoryName(category->carPartCategoryName);
        }
    }
}

} // namespace
} // namespace game
