#pragma once
// RGBA8 images in memory: loaded from assets/<path>.png or generated ("builtin:" names).
// Rows are stored bottom row first, the way GL textures address them (v = 0 at the bottom).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::render {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// "builtin:blob" (a soft disc: blob shadows, beams, pools of light), "builtin:white"; otherwise the PNG of the
// resource path. nullopt when the file is missing or unreadable (the caller logs and falls back).
std::optional<Image> loadImage(const std::string& resourcePath, std::string* error = nullptr);

// Radial soft disc: white, alpha 1 in the centre fading to 0 at the rim, so it takes the
// colour of the material drawn with it.
Image makeBlobImage(int size);

// Writes RGBA8 pixels (top row first) as a PNG.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgbaTopFirst);

} // namespace engine::render
