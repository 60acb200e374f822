/*
 * Turns UTF-8 text into textured quads, filling glyph atlas pages on demand. measureText and
 * layoutText ask the one TextSystem for a font by size and weight, and arrange decodes the text
 * and places glyphs on lines; a glyph met for the first time is rasterised and packed into a page
 * on the way, so even measuring can change the atlas. Fonts own the glyph records while the
 * TextSystem owns the pages, and setFiles drops the former but leaves the latter in place.
 */
#include "engine/render/text_atlas.h"

#include "engine/core/log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace engine::render {
namespace {

// Needs i < s.size() and moves i on by at least one, so the callers' loops end on malformed input
// too, which comes out as U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return std::uint32_t(std::uint8_t(s[k])); };
    std::uint32_t c = byte(i);
    if (c < 0x80) { ++i; return c; }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) { ++i; return 0xFFFD; }
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, leaving 3; then
    // 3 << 6 | 0x29 gives 0xE9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        std::uint32_t b = byte(i + size_t(k));
        // Stops on the offending byte without consuming it, so it starts the next character: E2 41
        // 42 yields U+FFFD, then A and B.
        if ((b & 0xC0) != 0x80) { i += size_t(k); return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused, such as C0 80 whose value 0 is below 0x80, as are surrogates and
    // values past the Unicode range.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

struct Glyph {
    float advance = 0;
    int offsetX = 0, offsetY = 0;   // bitmap's top-left relative to the pen / line top
    int w = 0, h = 0;               // 0 for blanks
    int page = 0, ax = 0, ay = 0;   // place in the atlas
};

// Owns one open TTF_Font and the glyphs rasterised from it. Copying is disabled, since two owners
// would close the same font. The map is node-based, so the Glyph references handed out stay valid
// as more are added.
class Font {
public:
    Font(TTF_Font* f) : font_(f) {
        lineSkip_ = float(TTF_FontLineSkip(f));
        kerning_ = TTF_GetFontKerning(f) != 0;
    }
    ~Font() { TTF_CloseFont(font_); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    float lineSkip() const { return lineSkip_; }
    const Glyph& glyph(std::uint32_t cp);
    float kerning(std::uint32_t a, std::uint32_t b) {
        return kerning_ && a ? float(TTF_GetFontKerningSizeGlyphs32(font_, a, b)) : 0.0f;
    }
private:
    Glyph rasterise(std::uint32_t cp);
    TTF_Font* font_;
    float lineSkip_ = 0;
    bool kerning_ = false;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

class TextSystem {
public:
    static TextSystem& get() { static TextSystem s; return s; }
    ~TextSystem() {
        // Fonts must close before TTF_Quit; left to member destruction they would close after it.
        fonts_.clear();
        if (ttfReady_) TTF_Quit();
    }
    Font* font(float size, bool bold) {
        int px = std::clamp(int(std::lround(size)), 1, 512);
        auto key = std::make_pair(px, bold);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second.get();
        if (!ttfReady_) {
            if (TTF_Init() != 0) {
                if (!ttfFailed_) log::error("TEXT", std::string("SDL_ttf could not start: ") + TTF_GetError());
                ttfFailed_ = true;
                return nullptr;
            }
            ttfReady_ = true;
        }
        const std::string& file = bold ? boldFile_ : regularFile_;
        std::unique_ptr<Font> f;
        if (TTF_Font* raw = TTF_OpenFont(file.c_str(), px)) {
            f = std::make_unique<Font>(raw);
        } else if (reported_.insert(file).second) {
            log::error("TEXT", "font not found or unreadable: " + file + " (" + TTF_GetError() + ")");
        }
        Font* result = f.get();
        fonts_[key] = std::move(f);  // a failed font is remembered as null so it logs once
        return result;
    }
    void setFiles(const std::string& regular, const std::string& bold) {
        // Invalidates every Font pointer and Glyph reference handed out so far. Failed fonts are
        // forgotten too, so they are tried again.
        fonts_.clear();
        reported_.clear();
        regularFile_ = regular;
        boldFile_ = bold;
    }
    // Finds room for a w×h bitmap; a full page opens the next one.
    AtlasPage& place(int w, int h, int& page, int& x, int& y) {
        if (pages_.empty()) newPage();
        AtlasPage* p = pages_.back().get();
        // Glyphs stand left to right on a shelf as tall as its tallest, with an empty pixel
        // between neighbours. With the shelf at 0,0, a 10x12 bitmap goes to x 0 and an 8x15 one to
        // x 11; the next shelf then starts at y 16.
        if (p->shelfX + w > kAtlasPageSize) { p->shelfY += p->shelfH + 1; p->shelfX = 0; p->shelfH = 0; }
        if (p->shelfY + h > kAtlasPageSize) { newPage(); p = pages_.back().get(); }
        page = int(pages_.size()) - 1;
        x = p->shelfX;
        y = p->shelfY;
        p->shelfX += w + 1;
        p->shelfH = std::max(p->shelfH, h);
        return *p;
    }
    std::vector<std::unique_ptr<AtlasPage>> pages_;
private:
    void newPage() {
        auto p = std::make_unique<AtlasPage>();
        p->alpha.assign(size_t(kAtlasPageSize) * kAtlasPageSize, 0);
        pages_.push_back(std::move(p));
    }
    std::string regularFile_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFile_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts_;
    std::set<std::string> reported_;
    bool ttfReady_ = false, ttfFailed_ = false;
};

const Glyph& Font::glyph(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(cp, rasterise(cp)).first->second;
}

Glyph Font::rasterise(std::uint32_t cp) {
    Glyph g;
    if (!TTF_GlyphIsProvided32(font_, cp)) {
        // Ends the recursion when the font lacks '?' as well: the result is blank with no advance.
        // Otherwise the copy shares the atlas place of '?'.
        if (cp == '?') return g;
        g = glyph('?');
        return g;
    }
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = float(advance);
    if (cp == ' ' || cp == '\t' || cp == 0xA0) return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        SDL_LockSurface(argb);
        auto alphaAt = [&](int x, int y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
            return std::uint8_t(row[x] >> 24);
        };
        // Crop to the inked box: the surface is a whole line tall.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) { x0 = std::min(x0, x); x1 = std::max(x1, x); y0 = std::min(y0, y); y1 = std::max(y1, y); }
        // x1 is still -1 when no pixel has ink, leaving a zero width that layoutText skips. Ink in
        // columns 3 to 9 gives w = 7.
        if (x1 >= x0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            g.offsetX = x0 + std::min(0, minx);
            g.offsetY = y0;
            AtlasPage& page = TextSystem::get().place(g.w, g.h, g.page, g.ax, g.ay);
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    page.alpha[size_t(g.ay + y) * kAtlasPageSize + size_t(g.ax + x)] = alphaAt(x0 + x, y0 + y);
            ++page.version;
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return g;
}

struct Placed { const Glyph* glyph; float x; std::uint32_t cp; };

// One laid-out line: a range of `placed` and its width.
struct Line { size_t begin, end; float width; };

// Places every glyph on lines, wrapping at spaces when `maxWidth` > 0.
void arrange(Font& font, std::string_view utf8, float maxWidth, std::vector<Placed>& placed, std::vector<Line>& lines) {
    placed.clear();
    lines.clear();
    size_t lineBegin = 0, lastSpace = SIZE_MAX;
    float pen = 0;
    std::uint32_t prev = 0;
    auto finish = [&](size_t end, float width) { lines.push_back({lineBegin, end, width}); };
    for (size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = nextCodepoint(utf8, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            // Each newline closes a line, even an empty one, and the finish after the loop adds
            // the last, so "a\n" makes two lines.
            finish(placed.size(), pen);
            lineBegin = placed.size();
            lastSpace = SIZE_MAX;
            pen = 0;
            prev = 0;
            continue;
        }
        const Glyph& g = font.glyph(cp);
        pen += font.kerning(prev, cp);
        // A word with no earlier space on its line runs past maxWidth instead of being split.
        if (maxWidth > 0 && cp != ' ' && pen + g.advance > maxWidth + 0.5f && lastSpace != SIZE_MAX && lastSpace > lineBegin) {
            // Break at the last space: the word moves down whole.
            finish(lastSpace, placed[lastSpace].x);
            size_t wordBegin = lastSpace + 1;
            // With maxWidth 50 and glyphs 10 wide, "aaa bbb" breaks at the second b: the first b
            // sat at 40, so shift is 40, it moves to 0 and pen goes from 50 to 10. When the word
            // has no glyph placed yet, pen itself is the shift. The space belongs to neither line.
            float shift = wordBegin < placed.size() ? placed[wordBegin].x : pen;
            for (size_t k = wordBegin; k < placed.size(); ++k) placed[k].x -= shift;
            pen -= shift;
            lineBegin = wordBegin;
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') lastSpace = placed.size();
        placed.push_back({&g, pen, cp});
        pen += g.advance;
        prev = cp;
    }
    finish(placed.size(), pen);
    // Trailing spaces do not count towards a line's width (centring stays true).
    for (Line& l : lines) {
        size_t e = l.end;
        while (e > l.begin && placed[e - 1].cp == ' ') --e;
        l.width = e > l.begin ? placed[e - 1].x + placed[e - 1].glyph->advance : 0;
    }
}

} // namespace

void setFontFiles(const std::string& regular, const std::string& bold) { TextSystem::get().setFiles(regular, bold); }

float measureText(std::string_view utf8, float size, bool bold) {
    Font* font = TextSystem::get().font(size, bold);
    if (!font) return 0;
    static thread_local std::vector<Placed> placed;
    static thread_local std::vector<Line> lines;
    // A maxWidth of 0 turns wrapping off, so only newlines split the text and the widest line is
    // the result.
    arrange(*font, utf8, 0, placed, lines);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

float lineHeight(float size, bool bold) {
    Font* font = TextSystem::get().font(size, bold);
    return font ? font->lineSkip() : 0;
}

void layoutText(std::string_view utf8, float size, bool bold, TextAlign align, const UiRect& rect,
                std::vector<TextQuad>& out) {
    Font* font = TextSystem::get().font(size, bold);
    if (!font || utf8.empty()) return;
    static thread_local std::vector<Placed> placed;
    static thread_local std::vector<Line> lines;
    arrange(*font, utf8, rect.w, placed, lines);
    // Relies on the enum running row by row: 5 gives column 2 and row 1, right and middle.
    const int a = int(align);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float total = font->lineSkip() * float(lines.size());
    float top = rect.y;
    // Text taller than the rectangle spills evenly: h 20 and total 50 move top up by 15.
    if (row == 1) top += (rect.h - total) * 0.5f;
    else if (row == 2) top += rect.h - total;
    const float inv = 1.0f / float(kAtlasPageSize);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float left = rect.x;
        if (column == 1) left += (rect.w - l.width) * 0.5f;
        else if (column == 2) left += rect.w - l.width;
        // Whole pixels keep the glyphs crisp.
        left = std::round(left);
        // Rounded from the exact product each time, so the error does not build up from line to
        // line.
        float lineTop = std::round(top + font->lineSkip() * float(li));
        for (size_t k = l.begin; k < l.end; ++k) {
            const Glyph& g = *placed[k].glyph;
            if (g.w == 0) continue;
            float x = left + std::round(placed[k].x) + float(g.offsetX);
            float y = lineTop + float(g.offsetY);
            out.push_back({x, y, x + float(g.w), y + float(g.h),
                           float(g.ax) * inv, float(g.ay) * inv, float(g.ax + g.w) * inv, float(g.ay + g.h) * inv, g.page});
        }
    }
}

// Pages are added and changed as text is measured or laid out.
const std::vector<std::unique_ptr<AtlasPage>>& atlasPages() { return TextSystem::get().pages_; }

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) out.push_back(nextCodepoint(utf8, i));
    return out;
}

} // namespace engine::render
