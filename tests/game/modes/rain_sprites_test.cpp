// The committed rain overlay frames: current with their generator, and usable as an overlay
// (mostly clear, pale streaks, three different pictures).
#include "engine/render/image.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game {
namespace {

TEST(RainSprites, CommittedFramesMatchTheGenerator) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("rain");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_rain_sprites.py", out));
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "rain" + std::to_string(n) + ".png";
        EXPECT_EQ(readBytes(out + "/" + name), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/Sprites/" + name))
            << name << " is stale: run tools/gen_rain_sprites.py";
    }
    std::filesystem::remove_all(out);
}

TEST(RainSprites, FramesAreSparsePaleStreaksThatDiffer) {
    std::vector<engine::render::Image> frames;
    for (int n = 1; n <= 3; ++n) {
        auto image = engine::render::loadImage("Sprites/rain" + std::to_string(n));
        ASSERT_TRUE(image) << n;
        frames.push_back(*image);
    }
    for (const auto& image : frames) {
        ASSERT_EQ(image.width, frames[0].width);
        ASSERT_EQ(image.height, frames[0].height);
        size_t streak = 0, opaque = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            const std::uint8_t a = image.rgba[i + 3];
            if (a == 0) continue;
            ++streak;
            if (a == 255) ++opaque;
            // Pale: light and a little blue, never a dark smear over the road.
            EXPECT_GT(image.rgba[i], 150);
            EXPECT_GE(image.rgba[i + 2], image.rgba[i]);
        }
        const double covered = double(streak) / (image.width * image.height);
        EXPECT_GT(covered, 0.01);   // there is rain to see
        EXPECT_LT(covered, 0.15);   // and the road stays visible through it
        EXPECT_LT(opaque, streak / 10);
    }
    EXPECT_NE(frames[0].rgba, frames[1].rgba);
    EXPECT_NE(frames[1].rgba, frames[2].rgba);
    EXPECT_NE(frames[0].rgba, frames[2].rgba);
}

} // namespace
} // namespace game
