// UI on a headless world: canvas scaling, rectangle layout, pointer events reaching buttons,
// sliders and, when no widget takes them, the colliders of the 3D scene.
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The handler side of the buttons: remembers what reached it.
class Receiver : public Component {
public:
    std::vector<std::string> calls;
    void OnBtnPlay(int n) { calls.push_back("play " + std::to_string(n)); }
    void Accelerate(bool down) { calls.push_back(down ? "accel on" : "accel off"); }
    // Adding 0.5 rounds to the nearest percent, so a value a hair below 0.25 still gives "volume
    // 25" and not 24.
    void Volume(float v) { calls.push_back("volume " + std::to_string(int(v * 100 + 0.5f))); }
    // Registers the handlers under the names that the "method", "downMethod" and "upMethod" fields
    // of the test scenes use. A renamed handler has to change in both places.
    static void describe(TypeBuilder<Receiver>& t) {
        t.method("OnBtnPlay", &Receiver::OnBtnPlay)
         .method("Accelerate", &Receiver::Accelerate)
         .method("Volume", &Receiver::Volume);
    }
};
ENGINE_COMPONENT(Receiver)

// Records pointer hooks on a scene object.
class MouseProbe : public Component {
public:
    std::vector<std::string> hooks;
    void onMouseDown() override { hooks.push_back("down"); }
    void onMouseDrag() override { hooks.push_back("drag"); }
    void onMouseUp() override { hooks.push_back("up"); }
    static void describe(TypeBuilder<MouseProbe>&) {}
};
ENGINE_COMPONENT(MouseProbe)

constexpr float kDt = 1.0f / 60.0f;

// A 1280×720 canvas (match 0.5) holding `widgets`, and a "Handler" object beside it.
std::string uiJson(const std::string& widgets, float match = 0.5f) {
    // The widgets text goes straight into a JSON array, so the caller puts the commas between
    // several widgets. Paths in the tests start below Root, as in "Canvas/Play".
    return R"({"name": "Root", "children": [
        {"name": "Handler", "components": [{"type": "Receiver"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": )" + std::to_string(match) + R"(}],
         "children": [)" + widgets + "]}]}";
}

// A button at the canvas's lower-left corner: (x, y) canvas units, 200×100.
std::string buttonJson(const std::string& name, float x, float y, const std::string& fields) {
    // The fields text follows a comma and so must hold at least one member. The result ends with
    // the button's own closing brace, and one test relies on that to slip children in before it.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "target": "Handler", )" + fields + "}]}";
}

class UiTest : public ::testing::Test {
protected:
    World world;
    // The world receives only a raw pointer, so ownership stays here.
    std::unique_ptr<Platform> platform;
    std::unique_ptr<loader::Prototype> proto;
    GameObject* root = nullptr;

    void SetUp() override { log::setQuiet(true); }
    void TearDown() override { log::setQuiet(false); }

    // Optional: without it the layout works at 1280×720, where the scale is 1 and canvas units
    // equal pixels. Calling it again replaces the previous window.
    void window(int w, int h) {
        platform = makeHeadlessPlatform(w, h);
        world.setPlatform(platform.get());
    }
    // Needed before find, handler or the use of root, which stays null until the scene has been
    // instantiated.
    void build(const std::string& json) {
        proto = loader::buildTemplate(json, "UI/Test");
        ASSERT_TRUE(proto);
        root = world.instantiate(*proto->root);
    }
    // Gives null both when the path leads nowhere and when the object lacks the component.
    template <class T> T* find(const std::string& path) const {
        Transform* t = root->transform().find(path);
        return t ? t->gameObject().getComponent<T>() : nullptr;
    }
    Receiver* handler() const { return find<Receiver>("Handler"); }
    // One frame carrying these pointer events (window pixels).
    void frame(std::initializer_list<PointerEvent> events = {}) {
        // The order matters: the new input frame is begun first, then the events are queued, and
        // only then does the world run and see them.
        world.input().beginFrame();
        for (const PointerEvent& e : events) world.input().addEvent(e.type, e.position, e.id);
        world.frame(kDt);
    }
    // The id tells fingers apart; tests with a single pointer leave it at 0.
    static PointerEvent press(float x, float y, int id = 0) { return {PointerEvent::Type::Press, {x, y}, id}; }
    static PointerEvent drag(float x, float y, int id = 0) { return {PointerEvent::Type::Drag, {x, y}, id}; }
    static PointerEvent release(float x, float y, int id = 0) { return {PointerEvent::Type::Release, {x, y}, id}; }
};

TEST(CanvasScale, FollowsWidthHeightOrBothOnLogScale) {
    Canvas c;
    struct Case { float w, h, match, scale; };
    // In between, the scale is the geometric mean of the two ratios. For 2340×1080 they are 1.828
    // and 1.5, whose mean on a log scale is about 1.656; a plain average would give 1.664 and fail
    // the tolerance of 1e-4.
    const Case cases[] = {
        {1280, 720, 0, 1}, {1280, 720, 1, 1}, {640, 360, 0.5f, 0.5f},
        {2340, 1080, 0, 2340.0f / 1280}, {2340, 1080, 1, 1.5f},
        {2340, 1080, 0.5f, std::sqrt(2340.0f / 1280 * 1.5f)},
        {1024, 768, 2, 768.0f / 720},   // match clamped to 1
    };
    c.expand = false;
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.w, k.h), k.scale, 1e-4) << k.w << "x" << k.h << " match " << k.match;
    }
    EXPECT_EQ(c.scaleFor(0, 720), 1) << "a window without size keeps the reference";

    // Expanding: the whole 1280×720 always fits; a square, a 4:3 or a tall window gets more
    // canvas height, a phone more width, and nothing is cut or squeezed.
    c.expand = true;
    // The smaller ratio wins here and match no longer counts: 2340×1080 gives min(1.828, 1.5) =
    // 1.5 at each match tried, and 1024×1024 gives min(0.8, 1.422) = 0.8.
    const Case expanding[] = {
        {1280, 720, 1, 1}, {2340, 1080, 1, 1.5f}, {2340, 1080, 0, 1.5f}, {2340, 1080, 0.5f, 1.5f},
        {1024, 1024, 1, 0.8f}, {800, 600, 1, 0.625f}, {720, 1280, 1, 0.5625f}, {640, 360, 0.5f, 0.5f},
    };
    for (const Case& k : expanding) {
        c.matchWidthOrHeight = k.match;
        const float scale = c.scaleFor(k.w, k.h);
        EXPECT_NEAR(scale, k.scale, 1e-4) << k.w << "x" << k.h << " match " << k.match;
        // Window size divided by scale is the canvas size: 1024 / 0.8 = 1280 units both ways for
        // the square window, so the height exceeds 720.
        EXPECT_GE(k.w / scale, 1280 - 1e-2) << k.w << "x" << k.h;
        EXPECT_GE(k.h / scale, 720 - 1e-2) << k.w << "x" << k.h;
    }
}

TEST_F(UiTest, AnchorsAndPivotPlaceRectanglesInWindowPixels) {
    build(uiJson(R"(
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [100, 50]}]},
        {"name": "Stretch", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-20, -20]}],
         "children": [{"name": "Inner", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
            "pivot": [0.5, 1], "sizeDelta": [300, 40]}]}]},
        {"name": "TopRight", "position": [0, -5, 0], "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 100]}]})", 1));
    struct Case { const char* path; UiRect at720, at1080; };
    // At 2340×1080 with match 1 the scale is 1.5 and the canvas 1560 units wide.
    const Case cases[] = {
        {"Canvas/Corner", {10, 650, 100, 50}, {15, 975, 150, 75}},
        {"Canvas/Stretch", {10, 10, 1260, 700}, {15, 15, 2310, 1050}},
        {"Canvas/Stretch/Inner", {490, 10, 300, 40}, {945, 15, 450, 60}},
        {"Canvas/TopRight", {1170, 15, 100, 100}, {2175, 22.5f, 150, 150}},   // transform y −5 is an offset
    };
    for (int pass = 0; pass < 2; ++pass) {
        // The window changes under a scene that is already built, so the second pass shows that
        // the layout follows a resize. Rectangles are read only after a frame has run.
        if (pass == 1) window(2340, 1080);
        frame();
        for (const Case& c : cases) {
            const UiRect want = pass == 0 ? c.at720 : c.at1080;
            const UiRect got = find<RectTransform>(c.path)->screenRect();
            EXPECT_NEAR(got.x, want.x, 1e-3) << c.path << " pass " << pass;
            EXPECT_NEAR(got.y, want.y, 1e-3) << c.path << " pass " << pass;
            EXPECT_NEAR(got.w, want.w, 1e-3) << c.path << " pass " << pass;
            EXPECT_NEAR(got.h, want.h, 1e-3) << c.path << " pass " << pass;
        }
    }
}

TEST_F(UiTest, ClickReachesTheBoundHandlerThroughItsMessage) {
    // Button "Play": canvas (100, 100)-(300, 200), window y 520..620.
    build(uiJson(buttonJson("Play", 100, 100, R"("method": "OnBtnPlay", "argument": 7)")));
    frame({press(150, 600)});
    EXPECT_TRUE(find<Button>("Canvas/Play")->isPressed());
    EXPECT_TRUE(handler()->calls.empty()) << "a click needs the release";
    frame({release(160, 590)});
    EXPECT_EQ(handler()->calls, std::vector<std::string>{"play 7"});

    // Released outside: no click. A press outside: nothing at all.
    frame({press(150, 600)});
    // The press was on the button, but the release is what decides: it lands outside, so no
    // message is sent.
    frame({drag(500, 300), release(500, 300)});
    frame({press(50, 50), release(50, 50)});
    EXPECT_EQ(handler()->calls.size(), 1u);

    // The plain mouse state works too (no events in the frame).
    world.input().pointer = Vec2(200, 560);
    world.input().pointerDown = true;
    // Pressing and letting go need a frame each, since without events the click has to be derived
    // from how the state changes between frames.
    frame();
    world.input().pointerDown = false;
    frame();
    EXPECT_EQ(handler()->calls.size(), 2u);
}

TEST_F(UiTest, NonInteractableButtonIgnoresClicksAndShowsItsDisabledTint) {
    build(uiJson(buttonJson("Play", 100, 100, R"("method": "OnBtnPlay", "argument": 1, "interactable": false,
        "disabledColor": [0.5, 0.5, 0.5, 0.5])")));
    frame({press(150, 600)});
    frame({release(150, 600)});
    EXPECT_TRUE(handler()->calls.empty());
    EXPECT_FALSE(find<Button>("Canvas/Play")->isPressed());

    FrameData f;
    // Drawing only fills the frame data, so the tint can be read without a renderer. The alpha of
    // 0.5 comes from disabledColor, as the button's Image sets no colour of its own.
    UiSystem::of(world)->draw(world, f);
    ASSERT_EQ(f.ui.size(), 1u);
    EXPECT_FLOAT_EQ(f.ui[0].color.a, 0.5f);
}

TEST_F(UiTest, TopmostButtonTakesThePress) {
    // "Back" is the later sibling and overlaps "Front" at canvas x 200..300.
    build(uiJson(buttonJson("Front", 100, 100, R"("method": "OnBtnPlay", "argument": 1)") + "," +
                 buttonJson("Back", 200, 100, R"("method": "OnBtnPlay", "argument": 2)")));
    // The two arguments tell the buttons apart. At x 250 both lie under the pointer and the later
    // one must win; at x 150 only the first is there.
    frame({press(250, 600)});
    frame({release(250, 600)});
    frame({press(150, 600)});
    frame({release(150, 600)});
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"play 2", "play 1"}));
}

TEST_F(UiTest, WhatIsOnTopDecidesWhoGetsThePress) {
    // Four buttons side by side (window x 0..200, 200..400, ...; y 620..720), and over them:
    // a panel over the first, a decoration that lets the pointer through over the second, a
    // non-interactable button over the third; the fourth has an icon inside it.
    const std::string panel = R"({"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]}, {"type": "Image"}]})";
    const std::string glow = R"({"name": "Glow", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [200, 0], "sizeDelta": [200, 100]},
        {"type": "Image", "raycastTarget": false}]})";
    std::string withIcon = buttonJson("Fourth", 600, 0, R"("method": "OnBtnPlay", "argument": 4)");
    // Inserts the children just before the final brace, which makes the icon part of the button
    // object and not a sibling.
    withIcon.insert(withIcon.size() - 1, R"(, "children": [{"name": "Icon", "components": [{"type": "RectTransform",
        "sizeDelta": [50, 50]}, {"type": "Image"}]}])");
    // Order in the list is stacking order, so the panel, the glow and the cover lie above the
    // buttons because they come after them.
    build(uiJson(buttonJson("First", 0, 0, R"("method": "OnBtnPlay", "argument": 1)") + "," +
                 buttonJson("Second", 200, 0, R"("method": "OnBtnPlay", "argument": 2)") + "," +
                 buttonJson("Third", 400, 0, R"("method": "OnBtnPlay", "argument": 3)") + "," + withIcon + "," +
                 panel + "," + glow + "," +
                 buttonJson("Cover", 400, 0, R"("method": "OnBtnPlay", "argument": 9, "interactable": false)")));
    // The x values are the middles of the four buttons. Had the cover been clicked, "play 9" would
    // show up; had it let the press through, "play 3" would.
    for (float x : {100.0f, 300.0f, 500.0f, 700.0f}) {
        frame({press(x, 670)});
        frame({release(x, 670)});
    }
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"play 2", "play 4"}))
        << "the panel and the disabled cover swallow their presses; the glow and the icon pass them on";
}

TEST_F(UiTest, PedalIsPressedWhileHeldAndLetsGoWhenHidden) {
    build(uiJson(buttonJson("Gas", 100, 100, R"("downMethod": "Accelerate", "downArgument": true,
        "upMethod": "Accelerate", "upArgument": false)")));
    Button* gas = find<Button>("Canvas/Gas");
    frame({press(150, 600, 2)});
    for (int i = 0; i < 3; ++i) {
        // Frames without events must not count as letting go; the button stays down until its
        // pointer is released.
        frame();
        EXPECT_TRUE(gas->isPressed()) << "frame " << i;
    }
    frame({drag(700, 100, 2)});
    EXPECT_TRUE(gas->isPressed()) << "a thumb sliding off keeps the pedal down";
    frame({release(700, 100, 2)});
    EXPECT_FALSE(gas->isPressed());
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"accel on", "accel off"}));

    // Two thumbs: down once, up once the last one lets go.
    handler()->calls.clear();
    // Both presses arrive in one frame with different ids, yet "accel on" is expected once. The
    // release of id 1 leaves id 2 holding the button.
    frame({press(150, 600, 1), press(160, 600, 2)});
    frame({release(150, 600, 1)});
    EXPECT_TRUE(gas->isPressed());
    frame({release(160, 600, 2)});
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"accel on", "accel off"}));

    // Hidden under the thumb (the pause panel): up at once, and the late release does nothing.
    handler()->calls.clear();
    frame({press(150, 600, 1)});
    gas->gameObject().setActive(false);
    // Checked without running a frame, so the release has to happen inside setActive itself.
    EXPECT_FALSE(gas->isPressed());
    frame({release(150, 600, 1)});
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"accel on", "accel off"}));
}

TEST_F(UiTest, SliderFollowsThePointerAndSendsItsValue) {
    build(uiJson(R"({"name": "Music", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [400, 40]},
        {"type": "Slider", "value": 0.5, "target": "Handler", "method": "Volume", "fillRect": "Canvas/Music/Fill"}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1]}]}]})"));
    Slider* s = find<Slider>("Canvas/Music");
    // The bar spans window x 100 to 500, so 200 gives (200 - 100) / 400 = 0.25, and the drag to
    // 400 below gives 0.75.
    frame({press(200, 600)});   // a quarter of the way
    EXPECT_NEAR(s->value, 0.25f, 1e-5);
    frame({drag(400, 300)});    // dragging may leave the bar vertically
    // Past the right end the value is held at 1. The release in the same frame changes nothing
    // more, so the two events together send one message.
    frame({drag(900, 300), release(900, 300)});
    EXPECT_FLOAT_EQ(s->value, 1);
    // The fill began with an anchor of 0.5 and is moved along with the value, which makes its
    // width show the slider's position.
    EXPECT_FLOAT_EQ(find<RectTransform>("Canvas/Music/Fill")->anchorMax.x, 1);
    EXPECT_EQ(handler()->calls, (std::vector<std::string>{"volume 25", "volume 75", "volume 100"}));
    s->setValue(1);
    EXPECT_EQ(handler()->calls.size(), 3u) << "no change, no message";
}

TEST_F(UiTest, DrawListsItemsInOrderWithScaledFonts) {
    window(2560, 1440);   // scale 2
    build(uiJson(R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
            {"type": "Image", "color": [0, 0, 0, 0.5]}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "Скорость", "fontSize": 30,
            "alignment": "UpperLeft"}]}]},
        {"name": "Empty", "components": [{"type": "Text", "text": ""}]})"));
    frame();
    FrameData f;
    UiSystem::of(world)->draw(world, f);
    ASSERT_EQ(f.ui.size(), 2u) << "an empty label draws nothing";
    EXPECT_EQ(f.ui[0].kind, UiItem::Kind::Image);
    EXPECT_EQ(f.ui[1].kind, UiItem::Kind::Text);
    EXPECT_EQ(f.ui[1].text, "Скорость");
    // Items carry window pixels, not canvas units: 30 at scale 2 is 60, and the panel's width of
    // 400 becomes 800.
    EXPECT_FLOAT_EQ(f.ui[1].fontSize, 60);
    EXPECT_EQ(f.ui[1].align, TextAlign::UpperLeft);
    EXPECT_FLOAT_EQ(f.ui[1].rect.x, 880);   // the label fills the panel: (1280 − 400) at scale 2
    EXPECT_FLOAT_EQ(f.ui[1].rect.w, 800);
}

TEST_F(UiTest, SpriteIsUnloadedWhenItsLastImageIsDisabled) {
    build(uiJson(R"({"name": "A", "components": [{"type": "Image", "sprite": "Sprites/rain1"}]},
                    {"name": "B", "components": [{"type": "Image", "sprite": "Sprites/rain1"}]})"));
    // The list of unloaded names is shared by the process. Taking it empties out what earlier
    // tests left, so that the later comparison sees only this test's sprite.
    sprites::takeUnloaded();
    EXPECT_EQ(sprites::holds("Sprites/rain1"), 2);
    find<Image>("Canvas/A")->setEnabled(false);
    EXPECT_TRUE(sprites::isLoaded("Sprites/rain1"));
    // Switching off the whole object gives up the hold just as disabling the Image did, and as it
    // was the last of the two, the sprite goes.
    find<Image>("Canvas/B")->gameObject().setActive(false);
    EXPECT_FALSE(sprites::isLoaded("Sprites/rain1"));
    EXPECT_EQ(sprites::takeUnloaded(), std::vector<std::string>{"Sprites/rain1"});

    // A sprite changed by code is taken over at the next layout.
    Image* a = find<Image>("Canvas/A");
    a->setEnabled(true);
    // Only the field changes here; the hold moves from the old sprite to the new one during the
    // frame that follows.
    a->sprite = "Sprites/rain2";
    frame();
    EXPECT_FALSE(sprites::isLoaded("Sprites/rain1"));
    EXPECT_TRUE(sprites::isLoaded("Sprites/rain2"));
    world.destroy(root);
    frame();
    EXPECT_FALSE(sprites::isLoaded("Sprites/rain2"));
}

TEST_F(UiTest, PointerNotTakenByTheUiReachesTheColliderUnderIt) {
    build(uiJson(buttonJson("Play", 0, 0, R"("method": "OnBtnPlay", "argument": 3)")));   // window x 0..200, y 620..720
    GameObject* cam = world.createGameObject("Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    GameObject* podium = world.createGameObject("Podium");
    // Ten units along +z, the direction the unrotated camera looks in. The box is much wider than
    // the view at that distance, so only the UI can keep a press from it.
    podium->transform().setPosition(Vec3(0, 0, 10));
    auto* box = podium->addComponent<BoxCollider>();
    box->size = Vec3(30, 30, 1);   // fills the view, the button's corner included
    auto* probe = podium->addComponent<MouseProbe>();

    frame({press(640, 360)});
    // A held pointer counts as dragging even in a frame without events. Together with the real
    // move that makes two "drag" entries, while the press and release frames add only "down" and
    // "up".
    frame();
    frame({drag(700, 360)});
    frame({release(700, 360)});
    frame();
    EXPECT_EQ(probe->hooks, (std::vector<std::string>{"down", "drag", "drag", "up"}));

    probe->hooks.clear();
    // This point lies on the button and over the box at once, so it shows that the UI is asked
    // first.
    frame({press(100, 700)});
    frame({release(100, 700)});
    EXPECT_TRUE(probe->hooks.empty()) << "the button took it";
    EXPECT_EQ(handler()->calls, std::vector<std::string>{"play 3"});

    // Turned half round, the camera has the box behind it, so the same press at the centre finds
    // no collider.
    cam->transform().setEulerAngles(Vec3(0, 180, 0));
    frame({press(640, 360)});
    frame({release(640, 360)});
    EXPECT_TRUE(probe->hooks.empty()) << "nothing under the pointer";
}

} // namespace
