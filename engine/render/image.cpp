/*
 * Makes RGBA8 images, either generated for the two "builtin:" names or decoded from a PNG with
 * stb_image, and writes pixels out as PNG. Images in memory hold the bottom row first, while PNG
 * data runs from the top, so loading reverses the rows.
 */
#include "engine/render/image.h"

#include "engine/core/resources_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Third-party single-file libraries: their own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::render {

Image makeBlobImage(int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1;
            float dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Full inside radius 0.3, zero from radius 1 outwards, corners included. At r = 0.65,
            // t is about 0.5 and the smooth curve gives about half alpha.
            float t = std::clamp((1 - r) / 0.7f, 0.0f, 1.0f);  // soft over the outer 70 %
            float a = t * t * (3 - 2 * t);
            // White under the fall-off: the material's colour is the disc's colour (black for a
            // blob shadow, warm for a headlight beam or a lamp's pool of light).
            std::uint8_t* px = &img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = std::uint8_t(std::lround(a * 255));
        }
    }
    return img;
}

std::optional<Image> loadImage(const std::string& resourcePath, std::string* error) {
    if (resourcePath == "builtin:blob") return makeBlobImage(64);
    if (resourcePath == "builtin:white") return Image{1, 1, {255, 255, 255, 255}};
    std::string file = resources::path(resourcePath, ".png");
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels only receives the file's own
    // count.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    const size_t row = size_t(w) * 4;
    // Row 0 of the PNG goes to row h - 1.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.rgba.data() + size_t(h - 1 - y) * row, data + size_t(y) * row, row);
    stbi_image_free(data);
    return img;
}

// Rows must be packed at width * 4 bytes. An Image's rgba is bottom row first, so passing it
// unchanged would write the picture upside down.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgbaTopFirst) {
    return stbi_write_png(path.c_str(), width, height, 4, rgbaTopFirst, width * 4) != 0;
}

} // namespace engine::render
