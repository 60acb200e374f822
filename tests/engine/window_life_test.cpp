// A live window changing its shape: resized by the player (or the system) and sent to full screen
// with F11. Every frame reads the window's drawable size again, so the 3D view keeps its
// proportions and the UI canvas extends, never stretches.
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/temp_files.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// A camera looking down +z and a canvas with a full-window panel and a 200×100 button in the
// middle.
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
        {"name": "Middle", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}]}]}]})";

class WindowLifeTest : public test_support::SandboxTest {
protected:
    WindowLifeTest() : SandboxTest("window-life") {}
    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::create_directories(dir_ + "/res/scenes");
        test_support::writeBytes(dir_ + "/res/scenes/shape.json", kScene);
        resources::setRoot(dir_ + "/res");
        loader::clearTemplateCache();
        platform_ = makeSdlPlatform();
        PlatformConfig cfg;
        cfg.width = 640;
        cfg.height = 360;
        cfg.vsync = false;
        if (!platform_->init(cfg)) GTEST_SKIP() << "no SDL window offscreen on this machine";
        world_ = std::make_unique<World>();
        world_->setPlatform(platform_.get());
        ASSERT_TRUE(world_->loadSceneNow("shape"));
        frame();
    }
    void TearDown() override {
        world_.reset();
        loader::clearTemplateCache();
        SandboxTest::TearDown();
    }
    void frame() {
        platform_->pumpEvents(world_->input());
        world_->frame(1.0f / 60);
    }
    static SDL_Window* window() { return SDL_GL_GetCurrentWindow(); }

    // What the player sees at the window's present shape.
    void expectRightAt(const std::string& when) {
        SCOPED_TRACE(when);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window(), &w, &h);
        const Vec2 size = Camera::screenSize(world_.get());
        EXPECT_EQ(size, Vec2(float(w), float(h))) << "the frame uses the window's own size";
        // Two points as far right of and above the view's axis land as far from the middle.
        Camera* cam = Camera::main(*world_);
        ASSERT_TRUE(cam);
        const Vec3 middle = cam->worldToScreenPoint(Vec3(0, 0, 10));
        const Vec3 right = cam->worldToScreenPoint(Vec3(2, 0, 10));
        const Vec3 up = cam->worldToScreenPoint(Vec3(0, 2, 10));
        EXPECT_NEAR(std::fabs(right.x - middle.x), std::fabs(up.y - middle.y), 0.5f) << "the 3D view is not stretched";
        // The canvas covers the window, at least the reference 1280×720 in canvas units, at one
        // scale for both axes; the middle button keeps its 2:1 shape.
        const auto* canvas = world_->find("Canvas")->getComponent<RectTransform>();
        const Canvas* c = world_->find("Canvas")->getComponent<Canvas>();
        EXPECT_NEAR(canvas->rectSize().x * c->scale(), float(w), 0.5f);
        EXPECT_NEAR(canvas->rectSize().y * c->scale(), float(h), 0.5f);
        EXPECT_GE(canvas->rectSize().x, 1280 - 0.5f);
        EXPECT_GE(canvas->rectSize().y, 720 - 0.5f);
        const UiRect& r = world_->find("Canvas/Middle")->getComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(r.w / r.h, 2.0f, 0.02f);
        EXPECT_NEAR(r.x + r.w / 2, float(w) / 2, 0.5f);
        EXPECT_NEAR(r.y + r.h / 2, float(h) / 2, 0.5f);
    }

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<World> world_;
};

TEST_F(WindowLifeTest, AResizedOrFullScreenWindowKeepsTheViewAndTheCanvasInProportion) {
    ASSERT_TRUE(window());
    expectRightAt("16:9 at the start");
    struct Shape { int w, h; };
    for (const Shape& s : {Shape{480, 480}, Shape{400, 600}, Shape{900, 300}}) {
        SDL_SetWindowSize(window(), s.w, s.h);
        frame();
        expectRightAt(std::to_string(s.w) + "x" + std::to_string(s.h));
    }
    // F11: full screen (the offscreen display is 4:3), and back to the window (which the
    // offscreen driver leaves at the display's size).
    for (bool full : {true, false}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F11;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
        frame();
        frame();
        EXPECT_EQ((SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, full);
        expectRightAt(full ? "full screen" : "back in the window");
    }
}

} // namespace
} // namespace engine
