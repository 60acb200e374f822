// The committed rain overlay frames: current with their generator, and usable as an overlay
// (mostly clear, pale streaks, three different pictures).
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace game {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RainSprites, CommittedFramesMatchTheGenerator) {
    const std::string repo = std::string(ONCOMING_ASSETS_DIR) + "/..";
    char pattern[] = "/tmp/oncoming-rain-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string out = pattern;
    const std::string command = "python3 " + repo + "/tools/gen_rain_sprites.py --out " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "rain" + std::to_string(n) + ".png";
        EXPECT_EQ(readBytes(out + "/" + name), readBytes(repo + "/assets/Sprites/" + name))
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
