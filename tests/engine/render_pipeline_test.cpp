// The whole pipeline on the fixture scene assets/scenes/render_fixture.json: data file → world →
// render and UI systems → GL renderer on SDL's offscreen driver → screenshot PNG read back.
// Each check looks for something only a working chain can put in the picture. Where no GL
// context can be made the GL tests skip.
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/greyscale_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprites.h"
#include "tests/support/game_binary.h"
#include "tests/support/offscreen_render.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_files.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

// Stands in for the click sound's player: the fixture's button sends "Play" to its object.
class PipelineClickProbe : public Component {
public:
    int plays = 0;
    void Play() { ++plays; }
    static void describe(TypeBuilder<PipelineClickProbe>& t) { t.method("Play", &PipelineClickProbe::Play); }
};
ENGINE_COMPONENT(PipelineClickProbe)

constexpr int kW = 640, kH = 360;   // half the reference canvas: the UI scales by 0.5
constexpr float kDt = 1.0f / 60.0f;

using test_support::expectNear;
using test_support::Picture;
using test_support::Rgb;

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
Rgb bytes(const Color& c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

class RenderPipeline : public ::testing::TestWithParam<test_support::GlContext> {
protected:
    static void TearDownTestSuite() { windows_.release(); }

    void SetUp() override {
        platform_ = windows_.get(GetParam());
        if (!platform_) GTEST_SKIP() << "no such OpenGL context offscreen on this machine";
        world_ = std::make_unique<World>();
        world_->setPlatform(platform_);
        ASSERT_TRUE(world_->loadSceneNow("render_fixture"));
        ASSERT_EQ(platform_->width(), kW);
        frame();
    }
    void TearDown() override {
        world_.reset();
        if (platform_) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL call or value this context does not have";
        }
    }

    World& world() { return *world_; }
    void frame() {
        world().input().beginFrame();
        world().frame(kDt);
    }
    GameObject& object(const std::string& path) {
        GameObject* go = world().find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    Camera& camera() { return *object("Camera").getComponent<Camera>(); }
    Vec3 screenOf(const std::string& path) { return camera().worldToScreenPoint(object(path).transform().position()); }
    UiRect rectOf(const std::string& path) { return object(path).getComponent<RectTransform>()->screenRect(); }

    Picture shoot() {
        Picture p = test_support::readBack(*platform_, "render_pipeline");
        EXPECT_EQ(p.w, kW);
        EXPECT_EQ(p.h, kH);
        return p;
    }

    static test_support::ContextWindows windows_;
    Platform* platform_ = nullptr;
    std::unique_ptr<World> world_;
};
test_support::ContextWindows RenderPipeline::windows_(kW, kH);
INSTANTIATE_TEST_SUITE_P(Contexts, RenderPipeline, test_support::kGlContexts, test_support::contextName);

TEST_P(RenderPipeline, PaintedBoxTexturesAndLeftRightReachThePicture) {
    // Both boxes share one unlit material file; painting one gives it its own copy.
    const Color paint{0.1f, 0.8f, 0.3f, 1};
    object("PaintedBox").getComponent<MeshRenderer>()->setColor("_Color", paint);
    frame();
    Picture p = shoot();
    expectNear(p.at(screenOf("PaintedBox")), bytes(paint), 3, "painted box at its projected centre");
    expectNear(p.at(screenOf("TwinBox")), bytes(object("TwinBox").getComponent<MeshRenderer>()->getColor()), 3,
               "the box sharing the material keeps its colour");

    // The red box sits at x < 0 and the camera looks along +z: its pixels are on the left, around
    // its projected position. Lit red stays pure red (no light adds green or blue to it).
    long sumX = 0, count = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (Rgb c = p.at(x, y); c.r > 100 && c.g <= 8 && c.b <= 8) { sumX += x; ++count; }
    ASSERT_GT(count, 500);
    const double meanX = double(sumX) / double(count);
    EXPECT_LT(meanX, kW / 2);
    EXPECT_NEAR(meanX, screenOf("RedBox").x, kW / 40.0);

    // The checker texture: both of its colours around the textured box's centre.
    const Vec3 t = screenOf("TexturedBox");
    int darkest = 255 * 3, lightest = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            Rgb c = p.at(int(t.x) + dx, int(t.y) + dy);
            darkest = std::min(darkest, c.r + c.g + c.b);
            lightest = std::max(lightest, c.r + c.g + c.b);
        }
    EXPECT_GT(lightest - darkest, 150) << "a flat face: the checker texture did not reach the picture";
}

TEST_P(RenderPipeline, GreyToneAddedAtRunTimeGreysEveryPixel) {
    object("Canvas").setActive(false);   // the UI is drawn after the grey pass
    camera().gameObject().addComponent<GreyscaleEffect>();
    frame();
    Picture p = shoot();
    int notGrey = 0;
    std::vector<bool> levels(256);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgb c = p.at(x, y);
            notGrey += c.r != c.g || c.g != c.b;
            levels[size_t(c.r)] = true;
        }
    EXPECT_EQ(notGrey, 0);
    EXPECT_GT(std::count(levels.begin(), levels.end(), true), 40) << "a picture, not a flat fill";
}

TEST_P(RenderPipeline, PanelImageLabelsAndSliderAreDrawnWhereTheLayoutPutThem) {
    Picture p = shoot();
    const UiRect panel = rectOf("Canvas/Panel");
    const Rgb panelColour = p.at(int(panel.x + 2), int(panel.y + panel.h - 2));
    expectNear(panelColour, bytes({0.1f, 0.13f, 0.2f, 1}), 2, "panel corner");

    // Glyphs: a fair share of each label's rectangle differs from the panel, but not all of it.
    for (const char* label : {"Canvas/Panel/English", "Canvas/Panel/Russian"}) {
        const UiRect r = rectOf(label);
        int inked = 0, total = 0;
        for (int y = int(r.y); y < int(r.y + r.h); ++y)
            for (int x = int(r.x); x < int(r.x + r.w); ++x, ++total) inked += distance(p.at(x, y), panelColour) > 60;
        EXPECT_GT(inked, total / 50) << label << " looks empty";
        EXPECT_LT(inked, total / 2) << label << " looks like a solid block";
    }

    const UiRect icon = rectOf("Canvas/Panel/Icon");
    EXPECT_GT(distance(p.at(int(icon.x + icon.w / 2), int(icon.y + icon.h / 2)), panelColour), 100) << "the sprite";

    // The slider's fill follows its value (0.65) from the left; the rest shows the track.
    const UiRect track = rectOf("Canvas/Volume");
    const int midY = int(track.y + track.h / 2);
    expectNear(p.at(int(track.x + track.w * 0.3f), midY), bytes({0.95f, 0.7f, 0.2f, 1}), 3, "slider fill");
    EXPECT_GT(distance(p.at(int(track.x + track.w * 0.9f), midY), bytes({0.95f, 0.7f, 0.2f, 1})), 200) << "slider track";
}

TEST_P(RenderPipeline, PointerPressOnTheButtonReachesItsBoundHandler) {
    auto* probe = object("Clicker").addComponent<PipelineClickProbe>();
    const UiRect r = rectOf("Canvas/Button");
    const Vec2 centre(r.x + r.w / 2, r.y + r.h / 2);
    const Vec2 corner(r.x + 3, r.y + 3);   // away from the label
    const Rgb normal = shoot().at(int(corner.x), int(corner.y));

    world().input().beginFrame();
    world().input().addEvent(PointerEvent::Type::Press, centre);
    world().frame(kDt);
    EXPECT_EQ(probe->plays, 0) << "a click needs its release";
    const Rgb pressed = shoot().at(int(corner.x), int(corner.y));
    EXPECT_LT(pressed.g, normal.g - 20) << "the pressed tint is drawn";

    world().input().beginFrame();
    world().input().addEvent(PointerEvent::Type::Release, centre);
    world().frame(kDt);
    frame();
    EXPECT_EQ(probe->plays, 1);
}

// Sprites unloaded on request leave the GPU: the renderer drains the sprite book's list.
TEST_P(RenderPipeline, UnloadedSpriteLeavesTheTextureCache) {
    render::GlRenderer renderer;   // the platform's context is current
    ASSERT_TRUE(renderer.init());
    FrameData f;
    UiItem item;
    item.rect = {0, 0, 32, 32};
    item.sprite = "Textures/Checker";   // a picture no other test shows as a sprite
    f.ui.push_back(item);
    sprites::acquire(item.sprite);
    renderer.render(f, 64, 64);
    const int loaded = renderer.lastStats().textures;
    EXPECT_GE(loaded, 1);

    sprites::release(item.sprite);
    f.ui.clear();
    renderer.render(f, 64, 64);
    EXPECT_EQ(renderer.lastStats().textures, loaded - 1);
}

// The phone's context and the desktop's draw the fixture scene (lit, textured, transparent,
// UI text and images) alike, the two windows open side by side as the suites above have them.
TEST(GlContexts, TheFixtureSceneLooksTheSameOnCoreAndEs) {
    using test_support::GlContext;
    Picture shots[2];
    for (GlContext context : {GlContext::Core, GlContext::Es}) {
        std::unique_ptr<Platform> platform = test_support::makeOffscreenPlatform(kW, kH, context);
        if (!platform) GTEST_SKIP() << "no " << (context == GlContext::Es ? "ES 3.0" : "3.3 core") << " context offscreen";
        World world;
        world.setPlatform(platform.get());
        ASSERT_TRUE(world.loadSceneNow("render_fixture"));
        for (int i = 0; i < 3; ++i) world.frame(kDt);
        EXPECT_EQ(epoxy_is_desktop_gl(), context == GlContext::Core) << "the context asked for is the one drawn with";
        shots[size_t(context)] = test_support::readBack(*platform, "render_contexts");
    }
    ASSERT_EQ(shots[0].w, kW);
    Picture flat = shots[0];
    for (size_t i = 0; i < flat.px.size(); ++i) flat.px[i] = shots[0].px[i % 4];
    ASSERT_GT(test_support::differingPixels(shots[0], flat, 8), kW * kH / 4) << "a picture, not one colour";
    // Rounding in the rasteriser may move an edge pixel; colours stay within 2 of 255.
    EXPECT_LE(test_support::differingPixels(shots[0], shots[1], 2), kW * kH / 1000);
}

// The list itself, without GL: each unloaded sprite once, and none that was taken up again
// before the backend got to it.
TEST(SpriteBook, UnloadListSkipsSpritesHeldAgain) {
    sprites::takeUnloaded();
    sprites::acquire("Sprites/rain3");
    sprites::release("Sprites/rain3");
    sprites::acquire("Sprites/rain3");
    EXPECT_TRUE(sprites::takeUnloaded().empty());
    sprites::release("Sprites/rain3");
    sprites::acquire("Sprites/rain3");
    sprites::release("Sprites/rain3");
    EXPECT_EQ(sprites::takeUnloaded(), std::vector<std::string>{"Sprites/rain3"});
    EXPECT_TRUE(sprites::takeUnloaded().empty());
}

// No way to draw: the game says why and exits with an error code instead of crashing.
TEST(NoGlContext, TheGameSaysSoAndExitsNonZero) {
    const std::string dir = test_support::makeTempDir("nogl");
    ASSERT_FALSE(dir.empty());
    // --seconds only as a safety stop, should a window open after all.
    const std::string cmd = std::string("SDL_VIDEODRIVER=nonexistent SDL_AUDIODRIVER=dummy ") + ONCOMING_BINARY +
                            " --scene render_fixture --seconds 1 --data-dir " + dir + " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("nonexistent"), std::string::npos) << "names the driver: " << out;
    EXPECT_NE(out.find("OpenGL context could not be created"), std::string::npos) << out;
}

// A driver with no desktop GL 3.3 (Mesa told to offer 3.1 at most) leaves the ES context: the
// game says so, draws through it and its screenshot is the picture of the desktop's.
TEST(GlContexts, WithoutDesktopGl33TheGameDrawsThroughEs) {
    const std::string dir = test_support::makeTempDir("gl_fallback");
    ASSERT_FALSE(dir.empty());
    test_support::GameRun runs[2];
    for (int old = 0; old < 2; ++old) {
        test_support::ScopedEnv env{{"SDL_VIDEODRIVER", "offscreen"}, {"MESA_GL_VERSION_OVERRIDE", old ? "3.1" : nullptr}};
        runs[old] = test_support::runGame(dir, "--scene render_fixture --screenshot " + dir + "/shot" + std::to_string(old) +
                                                   ".png --at 0.25");
        ASSERT_EQ(runs[old].status, 0) << runs[old].out << runs[old].err;
    }
    const std::string& log = runs[1].out + runs[1].err;
    if (log.find("OpenGL ES") == std::string::npos)
        GTEST_SKIP() << "this driver ignores MESA_GL_VERSION_OVERRIDE: " << log;
    EXPECT_NE(log.find("trying OpenGL ES 3.0 instead"), std::string::npos) << log;
    EXPECT_NE(log.find("PLATFORM: OpenGL ES 3."), std::string::npos) << log;
    const Picture shots[2] = {test_support::loadPicture(dir + "/shot0.png"), test_support::loadPicture(dir + "/shot1.png")};
    ASSERT_GT(shots[0].w, 0);
    EXPECT_LE(test_support::differingPixels(shots[0], shots[1], 2), shots[0].w * shots[0].h / 1000);
    std::filesystem::remove_all(dir);
}

TEST(CheckerTexture, CommittedFileMatchesItsGenerator) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("checker");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_checker_texture.py", out));
    EXPECT_EQ(readBytes(out + "/Checker.png"), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/Textures/Checker.png"))
        << "assets/Textures/Checker.png is stale: run tools/gen_checker_texture.py";
    std::filesystem::remove_all(out);
}

} // namespace
} // namespace engine
