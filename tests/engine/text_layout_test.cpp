// Text without a window: UTF-8, measuring and laying out in a rect with the DejaVu fonts.
#include "engine/core/log.h"
#include "engine/render/text_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::render {
namespace {

TEST(Utf8, DecodesCyrillicAndReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("Ёж"), U"Ёж");
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is one
    // of them.
    EXPECT_EQ(decodeUtf8("a\xff" "b"), U"a\uFFFDb");
    EXPECT_EQ(decodeUtf8("\xd0"), U"\uFFFD");            // cut short at the end
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), U"\uFFFD");        // overlong encoding of '/'
    EXPECT_EQ(decodeUtf8("\xe2\x82\xac"), U"\u20AC");
}

// Starts inside out, so the first quad sets all four sides. For an empty list it stays that way,
// with x0 greater than x1.
struct Box { float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f; };
Box extent(const std::vector<TextQuad>& q) {
    Box b;
    for (const auto& g : q) { b.x0 = std::min(b.x0, g.x0); b.y0 = std::min(b.y0, g.y0); b.x1 = std::max(b.x1, g.x1); b.y1 = std::max(b.y1, g.y1); }
    return b;
}

TEST(TextLayout, AlignsInsideTheRect) {
    const UiRect rect{100, 50, 400, 200};
    struct Case { TextAlign align; float wantX; float wantY; };  // where the ink's middle sits, as a fraction of the rect
    const Case cases[] = {
        {TextAlign::UpperLeft, 0, 0}, {TextAlign::MiddleCenter, 0.5f, 0.5f}, {TextAlign::LowerRight, 1, 1},
        {TextAlign::UpperRight, 1, 0}, {TextAlign::LowerLeft, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        std::vector<TextQuad> q;
        layoutText("Привет", 24, false, c.align, rect, q);
        ASSERT_EQ(q.size(), 6u);
        Box b = extent(q);
        EXPECT_GE(b.x0, rect.x - 1);
        EXPECT_LE(b.x1, rect.x + rect.w + 1);
        EXPECT_GE(b.y0, rect.y - 1);
        EXPECT_LE(b.y1, rect.y + rect.h + 1);
        float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        // The width comes from the ink, but the height is the line's, because vertical placement
        // goes by the line and not by the letters in it. That is why the vertical tolerance below
        // is the looser one.
        float w = b.x1 - b.x0, h = lineHeight(24);
        // With ink 100 wide and wantX 1 the middle belongs at 100 + 50 + 300 = 450, which puts the
        // right edge at 500, the rect's own.
        EXPECT_NEAR(cx, rect.x + w / 2 + (rect.w - w) * c.wantX, 3);
        EXPECT_NEAR(cy, rect.y + h / 2 + (rect.h - h) * c.wantY, h / 3);
    }
}

TEST(TextLayout, WrapsWordsToTheRectAndMeasuresTheWidestLine) {
    float one = measureText("distance", 20);
    float two = measureText("distance distance", 20);
    // More than double, because the space between the words has a width too.
    EXPECT_GT(two, one * 2);
    EXPECT_FLOAT_EQ(measureText("distance\nab", 20), one);
    EXPECT_GT(measureText("x", 20, true), 0);

    std::vector<TextQuad> q;
    // One and a half words of room: the first word fits and the second does not. The space yields
    // no quad, so there are 16 and q[8] is the first letter of the second word.
    layoutText("distance distance", 20, false, TextAlign::UpperLeft, {0, 0, one * 1.5f, 100}, q);
    ASSERT_EQ(q.size(), 16u);
    EXPECT_LT(q[8].y0, q[0].y1 + lineHeight(20));  // the second word moved down a line...
    EXPECT_GT(q[8].y0, q[0].y0 + lineHeight(20) / 2);
    EXPECT_NEAR(q[8].x0, q[0].x0, 1);               // ...to the start of it
}

TEST(TextLayout, MissingFontIsLoggedOnceAndDrawsNothing) {
    log::Capture capture;
    setFontFiles("/nonexistent/Font.ttf", "/nonexistent/Font-Bold.ttf");
    std::vector<TextQuad> q;
    layoutText("abc", 20, false, TextAlign::UpperLeft, {0, 0, 100, 100}, q);
    EXPECT_EQ(measureText("abc", 20), 0);
    EXPECT_TRUE(q.empty());
    // Laying out and measuring both asked for the font, yet only one line may name it.
    EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                            [](const std::string& l) { return l.find("/nonexistent/Font.ttf") != std::string::npos; }),
              1);
    // The font paths are shared by the tests in this process, so the real ones are put back. The
    // measurement shows that the earlier failure does not stick.
    setFontFiles("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_GT(measureText("abc", 20), 0);
}

} // namespace
} // namespace engine::render
