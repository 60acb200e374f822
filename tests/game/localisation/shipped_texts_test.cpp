// Every scene the game ships: each visible word is one member of a complete English/Russian
// pair, and each text fits its box in both languages, at 16:9 and at a phone's 19.5:9.
#include "engine/render/text_atlas.h"
#include "engine/scene/loader.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/localisation/localization.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {
namespace {

// Lists the scene names that become test parameters: .json files whose stem does not contain
// "fixture". They are sorted because a directory iterator promises no order, and test order should
// not depend on the file system.
std::vector<std::string> shippedScenes() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ONCOMING_ASSETS_DIR) + "/scenes")) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".json" && name.find("fixture") == std::string::npos) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Climbs the parent links and puts each name in front, so a Title under Menu under Canvas reads
// "Canvas/Menu/Title".
std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Words, as opposed to numbers, signs and arrows: Latin or Cyrillic letters.
bool hasLetters(const std::string& text) {
    // Decoding comes first because a Cyrillic letter takes two bytes in UTF-8, and no single byte
    // would fall in 0x400-0x4ff. A text such as "100 %" has no letter and needs no translation.
    for (char32_t c : engine::render::decodeUtf8(text))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x400 && c <= 0x4ff)) return true;
    return false;
}

// A null member counts as having no text, so a half-filled pair fails just like an empty one. One
// non-empty text on the member or below it is enough.
bool hasText(const engine::GameObject* member) {
    if (!member) return false;
    for (const engine::Text* t : member->getComponentsInChildren<engine::Text>(true))
        if (!t->text.empty()) return true;
    return false;
}

class ShippedTextsTest : public test_support::SandboxTest, public ::testing::WithParamInterface<std::string> {
protected:
    ShippedTextsTest() : SandboxTest("texts") {}
    void SetUp() override {
        SandboxTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the scene is loaded.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(world.loadSceneNow(GetParam()));
    }
    engine::World world;
};

TEST_P(ShippedTextsTest, EveryWordOnScreenIsAMemberOfACompletePair) {
    // Filled completely before any text is checked, since a text may come earlier in the world's
    // list than the pair that covers it. Only the presence of a key matters below.
    std::map<const engine::GameObject*, const Localization*> memberOf;
    for (auto& o : world.objects())
        for (const Localization* l : o->getComponents<Localization>()) {
            EXPECT_TRUE(hasText(l->en.get()) && hasText(l->ru.get()))
                << pathOf(*o) << ": a pair needs a text in both members";
            for (const engine::GameObject* m : {l->en.get(), l->ru.get()})
                if (m) memberOf[m] = l;
        }
    int words = 0;
    for (auto& o : world.objects())
        for (const engine::Text* t : o->getComponents<engine::Text>()) {
            if (!hasLetters(t->text)) continue;
            ++words;
            bool paired = false;
            // The climb starts at the text's own object, so a label counts as translated whether
            // it is a member itself or sits anywhere beneath one.
            for (const engine::Transform* x = &o->transform(); x && !paired; x = x->parent())
                paired = memberOf.count(&x->gameObject()) > 0;
            EXPECT_TRUE(paired) << pathOf(*o) << " shows \"" << t->text << "\" without its translation";
        }
    // Keeps the test from passing on nothing: a scene with no lettered text at all fails here.
    EXPECT_GT(words, 0);
}

// Lays out every canvas as the UI does, inactive panels included, and checks each text's ink
// against its box. A word too long for its box runs over its side; a phrase that wraps into
// more lines than the box holds runs over its top or foot.
TEST_P(ShippedTextsTest, EveryTextFitsItsBoxInBothLanguagesAtBothShapes) {
    struct Window { float w, h; };
    for (const Window win : {Window{1280, 720}, Window{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(int(win.w)) + "x" + std::to_string(int(win.h)));
        for (auto& o : world.objects()) {
            const engine::Canvas* canvas = o->getComponent<engine::Canvas>();
            if (!canvas || o->transform().parent()) continue;
            // The walk works in canvas units, so the window is divided by this scale at the start
            // and boxes are multiplied by it only when text is laid out.
            const float scale = canvas->scaleFor(win.w, win.h);
            std::vector<engine::render::TextQuad> quads;
            // A std::function rather than auto, because the lambda calls itself by this name.
            std::function<void(const engine::GameObject&, engine::Vec2, engine::Vec2)> walk =
                [&](const engine::GameObject& g, engine::Vec2 min, engine::Vec2 size) {
                    for (const engine::Transform* child : g.transform().children()) {
                        const engine::GameObject& c = child->gameObject();
                        // A child without a RectTransform keeps its parent's size and is only
                        // shifted by its local position.
                        engine::Vec2 cmin = min + engine::Vec2(child->localPosition()), csize = size;
                        if (const auto* rt = c.getComponent<engine::RectTransform>()) {
                            // In a 1280x720 parent at the origin, anchors and pivot at 0.5 with a
                            // sizeDelta of 200x50 and no offsets give a0 = a1 = (640, 360), a size
                            // of 200x50 and a lower corner at (540, 335).
                            const engine::Vec2 a0 = min + size * rt->anchorMin, a1 = min + size * rt->anchorMax;
                            csize = (rt->anchorMax - rt->anchorMin) * size + rt->sizeDelta;
                            cmin = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition + engine::Vec2(child->localPosition()) -
                                   csize * rt->pivot;
                        }
                        for (const engine::Text* t : c.getComponents<engine::Text>()) {
                            if (t->text.empty()) continue;
                            // Canvas y grows upward while the box's y is measured from the
                            // window's top. At scale 1 in a 720-high window, a 50-high box whose
                            // foot is at 600 starts at 720 - 650 = 70.
                            const engine::UiRect r{cmin.x * scale, win.h - (cmin.y + csize.y) * scale, csize.x * scale,
                                                   csize.y * scale};
                            quads.clear();
                            engine::render::layoutText(t->text, t->fontSize * scale, t->bold, t->alignment, r, quads);
                            // Two canvas units of tolerance on each side, turned into window
                            // pixels like the box itself.
                            const float slack = 2 * scale;
                            bool fits = true;
                            for (const auto& q : quads)
                                fits = fits && q.x0 >= r.x - slack && q.x1 <= r.x + r.w + slack && q.y0 >= r.y - slack &&
                                       q.y1 <= r.y + r.h + slack;
                            EXPECT_TRUE(fits) << pathOf(c) << ": \"" << t->text << "\" runs out of its "
                                              << csize.x << "x" << csize.y << " box";
                        }
                        // Outside the text loop, so objects without text are still descended into;
                        // the child's box becomes the parent box for its own children.
                        walk(c, cmin, csize);
                    }
                };
            walk(*o, engine::Vec2(0), engine::Vec2(win.w / scale, win.h / scale));
        }
    }
}

// The scene name doubles as the test name, so a scene file's stem must be unique and use only
// characters GoogleTest accepts in names, which excludes spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Scenes, ShippedTextsTest, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace game
