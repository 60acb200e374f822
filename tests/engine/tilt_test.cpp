// Tilt in the phone convention, from a sensor or emulated from keys and sticks.
#include "engine/platform/sdl/tilt.h"

#include <gtest/gtest.h>

namespace engine::tilt {
namespace {

TEST(Tilt, SensorReadingsFollowTheScreenOrientation) {
    // The right edge of the screen dipped fully down: gravity along screen-right.
    struct Case { Orientation o; float reading[3]; };
    const Case cases[] = {
        {Orientation::Portrait, {-9.80665f, 0, 0}},
        {Orientation::PortraitFlipped, {9.80665f, 0, 0}},
        {Orientation::Landscape, {0, 9.80665f, 0}},
        {Orientation::LandscapeFlipped, {0, -9.80665f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.o));
        Vec3 a = fromAccelerometer(c.reading, c.o);
        EXPECT_NEAR(a.x, 1, 1e-5f);
        EXPECT_NEAR(a.y, 0, 1e-5f);
    }
    const float flat[3] = {0, 0, 9.80665f};  // lying on a table, screen up
    EXPECT_NEAR(fromAccelerometer(flat, Orientation::Landscape).z, -1, 1e-5f);
}

TEST(Tilt, EmulationEasesTowardsTheTargetAndStaysInRange) {
    float x = 0;
    for (int i = 0; i < 10; ++i) x = stepEmulated(x, 1, 1.0f / 60);
    EXPECT_NEAR(x, 10 * kEmulatedRate / 60, 1e-5f);
    for (int i = 0; i < 120; ++i) x = stepEmulated(x, 5, 1.0f / 60);  // a target past full tilt
    EXPECT_EQ(x, 1);
    EXPECT_EQ(stepEmulated(x, 0, -1), 1);  // time never runs backwards
    EXPECT_NEAR(glm::length(emulatedVector(0.6f)), 1, 1e-5f);
    EXPECT_EQ(emulatedVector(0.6f).x, 0.6f);
}

} // namespace
} // namespace engine::tilt
