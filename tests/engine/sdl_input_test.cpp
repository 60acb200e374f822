// SDL events as the device layer turns them into InputState, fed through SDL's own queue.
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the platform is initialised, since SDL picks its video driver then. A
        // driver already chosen in the environment is kept.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform_ = makeSdlPlatform();
        PlatformConfig cfg;
        cfg.width = 320;
        cfg.height = 180;
        cfg.vsync = false;
        if (!platform_->init(cfg)) GTEST_SKIP() << "no SDL window offscreen on this machine";
        InputState drain;
        // Opening the window can queue events of its own. They go to a throwaway state here so
        // that the tests count only what they push.
        platform_->pumpEvents(drain);
    }
    // SDL_PushEvent copies the event into the queue, so the local may go out of scope. It returns
    // 0 when a filter drops the event, which would otherwise look like lost input.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button are members of one union with different layouts, so the fields must be
        // those of the event's type. A which of 0 is an ordinary mouse, not one SDL made from a
        // touch.
        if (type == SDL_MOUSEMOTION) { e.motion.x = x; e.motion.y = y; e.motion.which = 0; }
        else { e.button.x = x; e.button.y = y; e.button.button = SDL_BUTTON_LEFT; e.button.which = 0; }
        push(e);
    }
    // Finger positions are fractions of the window from 0 to 1, unlike the mouse's pixels.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    std::unique_ptr<Platform> platform_;
};

TEST_F(SdlInputTest, MouseGestureKeepsPressAndReleaseAmongManyMoves) {
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    // Ends at x = 49. The 43 events pushed before the first pump must come out as 4, with the
    // moves merged but neither press nor the release lost.
    for (int i = 0; i < 40; ++i) mouse(SDL_MOUSEMOTION, 10 + i, 20);
    mouse(SDL_MOUSEBUTTONUP, 60, 25);
    mouse(SDL_MOUSEBUTTONDOWN, 70, 30);
    InputState in;
    ASSERT_TRUE(platform_->pumpEvents(in));
    ASSERT_EQ(in.eventCount, 4);
    EXPECT_EQ(in.events[0].type, PointerEvent::Type::Press);
    EXPECT_EQ(in.events[0].position, Vec2(10, 20));
    EXPECT_EQ(in.events[1].type, PointerEvent::Type::Drag);
    EXPECT_EQ(in.events[1].position, Vec2(49, 20));  // the latest of the moves
    EXPECT_EQ(in.events[2].type, PointerEvent::Type::Release);
    EXPECT_EQ(in.events[3].type, PointerEvent::Type::Press);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_EQ(in.pointer, Vec2(70, 30));

    // The same InputState is passed again without a beginFrame call, so the count of 1 shows that
    // pumpEvents itself starts the list over.
    mouse(SDL_MOUSEBUTTONUP, 70, 30);
    ASSERT_TRUE(platform_->pumpEvents(in));  // a new frame starts from no events
    ASSERT_EQ(in.eventCount, 1);
    EXPECT_FALSE(in.pointerDown);
}

TEST_F(SdlInputTest, EachPhysicalPressReachesTheInputOnce) {
    // A touch screen: SDL reports the finger and a mouse press made from it.
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    SDL_Event fromTouch{};
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    push(fromTouch);
    // A phone's mouse: SDL reports the press and a finger made from it.
    mouse(SDL_MOUSEBUTTONDOWN, 30, 40);
    SDL_Event fromMouse{};
    fromMouse.type = SDL_FINGERDOWN;
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    fromMouse.tfinger.fingerId = 0;
    push(fromMouse);
    InputState in;
    ASSERT_TRUE(platform_->pumpEvents(in));
    // Four events went in. The two SDL made from another device are known by their special which
    // and touchId values and dropped; the real ones stay in the order they came.
    ASSERT_EQ(in.eventCount, 2);
    EXPECT_NE(in.events[0].id, 0) << "the finger";
    EXPECT_EQ(in.events[1].id, 0) << "the mouse";
}

TEST_F(SdlInputTest, LosingAndRegainingTheFocusIsReported) {
    auto window = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    InputState in;
    ASSERT_TRUE(platform_->pumpEvents(in));
    EXPECT_TRUE(in.focusLost);
    EXPECT_FALSE(in.focusGained);
    // Ends the frame, so the loss is not still reported when the return arrives. The return comes
    // as an application event here and not as a window event.
    in.beginFrame();
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    push(back);
    ASSERT_TRUE(platform_->pumpEvents(in));
    EXPECT_FALSE(in.focusLost);
    EXPECT_TRUE(in.focusGained);
}

TEST_F(SdlInputTest, TwoFingersAreTwoPointersInWindowPixels) {
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 777, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 501, 0.25f, 0.5f);
    InputState in;
    ASSERT_TRUE(platform_->pumpEvents(in));
    ASSERT_EQ(in.eventCount, 3);
    // The window is 320×180, so 0.25 and 0.5 give 80 and 90, and 0.75 gives 240.
    EXPECT_EQ(in.events[0].position, Vec2(80, 90));
    EXPECT_EQ(in.events[1].position, Vec2(240, 90));
    EXPECT_NE(in.events[0].id, in.events[1].id);
    EXPECT_EQ(in.events[2].type, PointerEvent::Type::Release);
    EXPECT_EQ(in.events[2].id, in.events[0].id);
    EXPECT_TRUE(in.pointerDown);  // the second finger is still down
}

TEST_F(SdlInputTest, KeysPressAndQuitEndsTheLoop) {
    struct Case { SDL_Keycode key; Key want; };
    const Case cases[] = {{SDLK_c, Key::Camera}, {SDLK_ESCAPE, Key::Back}, {SDLK_SPACE, Key::Fire},
                          {SDLK_p, Key::Pause}, {SDLK_a, Key::Left}, {SDLK_UP, Key::Up}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.key;
        push(e);
        // A new state for each key, so the count below shows that the key presses its own action
        // and no other.
        InputState in;
        ASSERT_TRUE(platform_->pumpEvents(in));
        EXPECT_TRUE(in.pressed[size_t(c.want)]) << SDL_GetKeyName(c.key);
        EXPECT_EQ(std::count(in.pressed.begin(), in.pressed.end(), true), 1);
        EXPECT_FALSE(in.hasAccelerometer);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    InputState in;
    EXPECT_FALSE(platform_->pumpEvents(in));
}

TEST(HeadlessPlatform, LeavesInputAloneAndHasNoPicture) {
    auto p = makeHeadlessPlatform(640, 360);
    ASSERT_TRUE(p->init({}));
    InputState in;
    // Set before the pump to show that input put in by other code, such as a script, is neither
    // cleared nor replaced.
    in.held[size_t(Key::Up)] = true;
    in.addEvent(PointerEvent::Type::Press, {5, 5});
    EXPECT_TRUE(p->pumpEvents(in));
    EXPECT_TRUE(in.held[size_t(Key::Up)]);
    EXPECT_EQ(in.eventCount, 1);
    EXPECT_EQ(p->width(), 640);
    p->render(FrameData{});
    EXPECT_FALSE(p->saveScreenshot("/nonexistent/shot.png"));
    double t0 = p->now();
    EXPECT_GE(p->now(), t0);
    p->requestQuit();
    EXPECT_FALSE(p->pumpEvents(in));
}

} // namespace
} // namespace engine
