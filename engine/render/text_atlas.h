#pragma once
// Text on the CPU side: DejaVu Sans through SDL2_ttf, glyphs rasterised once into shared
// single-channel atlas pages, and layout of a UTF-8 string inside a rectangle. No GL here:
// the renderer uploads the pages it sees change, and the engine can measure text without a
// window.
#include "engine/render/frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

constexpr int kAtlasPageSize = 1024;

struct AtlasPage {
    std::vector<std::uint8_t> alpha;   // kAtlasPageSize², row 0 = top
    int version = 0;                   // bumped whenever a glyph is added
    int shelfX = 0, shelfY = 0, shelfH = 0;
};

struct TextQuad {
    float x0, y0, x1, y1;   // window pixels, top-left origin
    float u0, v0, u1, v1;   // atlas coordinates, v = 0 at the page's top row
    int page;
};

// Fonts used for UI text; defaults are the DejaVu Sans files of the system. A font that
// cannot be opened is logged once and its text draws nothing (measures as 0).
void setFontFiles(const std::string& regular, const std::string& bold);

// Width in pixels of the widest line of `utf8` at `size` pixels.
float measureText(std::string_view utf8, float size, bool bold = false);
// Height in pixels of one line (the font's line skip).
float lineHeight(float size, bool bold = false);

// Lays `utf8` out inside `rect` with the alignment: explicit '\n' breaks, and words wrap where
// a line would be wider than the rect. Appends quads for the visible glyphs.
void layoutText(std::string_view utf8, float size, bool bold, TextAlign align, const UiRect& rect,
                std::vector<TextQuad>& out);

// The atlas pages filled so far (the renderer mirrors them into textures).
const std::vector<std::unique_ptr<AtlasPage>>& atlasPages();

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

} // namespace engine::render
