// The mesh program variants (the local lights that reach a mesh, no texture, no fog where the
// fog cannot reach, the light of flat faces per corner, the grey tone drawn by the programs) and the UI's cheaper ways against the general path on the fixture
// scene assets/scenes/render_fixture.json: the same frame drawn by a renderer with variants and
// by one with the general program only must give the same picture, in every combination of
// lights, fog and grey tone the race has. Front-to-back order and batching change only what
// the depth test rejects, so they are covered too.
#include "engine/platform/platform.h"
#include "engine/render/gl_caches.h"
#include "engine/render/gl_programs.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_ui.h"
#include "engine/render/image.h"
#include "engine/scene/world.h"
#include "tests/support/offscreen_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int kW = 480, kH = 270;

// The SDL platform, keeping a copy of the last frame description it was handed.
class CapturingPlatform final : public Platform {
public:
    explicit CapturingPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}
    bool init(const PlatformConfig& c) override { return inner_->init(c); }
    bool pumpEvents(InputState& in) override { return inner_->pumpEvents(in); }
    void render(const FrameData& frame) override {
        last = frame;
        inner_->render(frame);
    }
    bool saveScreenshot(const std::string& path) override { return inner_->saveScreenshot(path); }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    bool openUrl(const std::string& url) override { return inner_->openUrl(url); }
    void requestQuit() override { inner_->requestQuit(); }
    double now() const override { return inner_->now(); }
    bool headless() const override { return false; }
    FrameData last;

private:
    std::unique_ptr<Platform> inner_;
};

struct Drawn {
    std::vector<std::uint8_t> rgba;
    RenderStats stats;
};

Drawn draw(render::GlRenderer& r, const FrameData& f) {
    Drawn d;
    r.render(f, kW, kH);
    d.stats = r.lastStats();
    int w = 0, h = 0;
    EXPECT_TRUE(r.readPixels(d.rgba, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return d;
}

// Pixels whose largest channel difference is over `tolerance`.
int differing(const Drawn& a, const Drawn& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        n += d > tolerance;
    }
    return n;
}

// The fixture scene's first frame, as the world hands it to the platform; the window's context
// stays current for the renderers a test makes.
class ShaderVariants : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<Platform> sdl = test_support::makeOffscreenPlatform(kW, kH);
        if (!sdl) GTEST_SKIP() << "no OpenGL context offscreen on this machine";
        platform_ = std::make_unique<CapturingPlatform>(std::move(sdl));
        world_.setPlatform(platform_.get());
        ASSERT_TRUE(world_.loadSceneNow("render_fixture"));
        world_.frame(1.0f / 60);
        scene = platform_->last;
    }
    FrameData scene;

private:
    std::unique_ptr<CapturingPlatform> platform_;   // outlives the world, which draws through it
    World world_;
};

TEST_F(ShaderVariants, EachDrawsThePictureOfTheGeneralProgram) {
    ASSERT_GT(scene.items.size(), 8u);
    ASSERT_GT(scene.lights.size(), 1u) << "the fixture has a sun and local lights";

    render::GlRenderer variants, general;   // the platform's context is current
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);

    MeshDesc plateShape, beamShape, stripShape, slabShape, shadowShape, dashesShape, tyreShape;
    shadowShape.primitive = Primitive::Plane;
    shadowShape.size = {2.4f, 1, 4.6f};
    plateShape.size = {4, 0.1f, 4};
    slabShape.size = {2.5f, 0.3f, 30};
    beamShape.size = {0.3f, 0.3f, 8};
    stripShape.size = {2.5f, 0.1f, 44};
    dashesShape.size = {0.3f, 0.4f, 0.8f};
    dashesShape.count = 6;
    dashesShape.step = {0.2f, 0.1f, 1.6f};
    tyreShape.primitive = Primitive::Cylinder;
    tyreShape.size = {1.4f, 0.6f, 1.4f};
    tyreShape.axis = 0;
    using namespace render::shaders;
    // The grey tone: drawn by the programs themselves against the general path's pass over a
    // target (rounded once instead of twice, hence the tolerance).
    // With lamps, up to eight local lights reach one mesh: the variants' light loops at their
    // longest, each light read from its own place.
    struct Case { const char* what; bool localLights, fog, grey, lamps = false; };
    for (const Case& c : {Case{"local lights and fog", true, true, false}, Case{"local lights, no fog", true, false, false},
                          Case{"sun only, fog", false, true, false}, Case{"sun only, no fog", false, false, false},
                          Case{"local lights and fog, grey tone", true, true, true}, Case{"sun only, grey tone", false, false, true},
                          Case{"eight local lights and fog", true, true, false, true}}) {
        SCOPED_TRACE(c.what);
        FrameData f = scene;
        if (!c.localLights) f.lights.resize(1);   // the sun comes first
        for (int k = 0; c.lamps && k < 6; ++k) {
            LightData lamp;
            lamp.kind = LightKind::Point;
            lamp.position = {float(k % 3) * 2.5f - 1.0f, 0.6f + 0.3f * float(k % 2), float(k / 3) * 2.5f};
            lamp.color = {0.3f + 0.1f * float(k), 0.9f - 0.1f * float(k), 0.5f, 1};
            lamp.range = 9;
            f.lights.push_back(lamp);
        }
        f.fog.enabled = c.fog;
        for (CameraData& cam : f.cameras) cam.greyscale = c.grey;
        // A wide plate beside the spot's footprint: its centre is well outside the cone, one
        // edge inside it. Its bounds, not its centre, decide whether the spot can reach it.
        DrawItem plate;
        plate.mesh = &plateShape;
        plate.model = glm::translate(Mat4(1), Vec3(6.5f, 0.05f, 0.2f));
        plate.material.color = {0.25f, 0.25f, 0.3f, 1};   // dark: the spot's light shows on it
        f.items.push_back(plate);
        // Two turned beams whose boxes, not their centres, meet a light: one runs past the
        // lamp with its centre out of the lamp's range; the other lies across the spot's
        // footprint with its centre and all its corners outside the cone.
        DrawItem pastLamp = plate, acrossSpot = plate;
        pastLamp.mesh = acrossSpot.mesh = &beamShape;
        pastLamp.model = glm::translate(Mat4(1), Vec3(0.35f, 0.8f, 3.56f)) * glm::rotate(Mat4(1), glm::radians(30.0f), Vec3(0, 1, 0));
        acrossSpot.model = glm::translate(Mat4(1), Vec3(5.5f, 0.3f, 0.2f)) * glm::rotate(Mat4(1), glm::radians(75.0f), Vec3(0, 1, 0));
        f.items.push_back(pastLamp);
        f.items.push_back(acrossSpot);
        // A long strip running away from the camera: its centre nearer than where the fog
        // begins, its far end well inside the fog. Its bounds decide that fog can reach it.
        DrawItem strip;
        strip.mesh = &stripShape;
        strip.model = glm::translate(Mat4(1), Vec3(-6.5f, 0.05f, 20));
        strip.material.color = {0.6f, 0.1f, 0.1f, 1};
        f.items.push_back(strip);
        // Flat boxes whose colour is more than lit paint: a sign that glows on top of its
        // light, an unlit lamp head, a pane of tinted glass.
        DrawItem sign = plate, lampHead = plate, pane = plate;
        sign.mesh = lampHead.mesh = pane.mesh = &beamShape;
        sign.model = glm::translate(Mat4(1), Vec3(-2.5f, 2.6f, 2));
        sign.material.emission = {0.5f, 0.3f, 0, 1};
        lampHead.model = glm::translate(Mat4(1), Vec3(-1.5f, 3.2f, 2)) * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 1, 0));
        lampHead.material.unlit = true;
        lampHead.material.color = {0.9f, 0.8f, 0.5f, 1};
        pane.model = glm::translate(Mat4(1), Vec3(0, 1.5f, -2)) * glm::scale(Mat4(1), Vec3(6, 6, 0.1f));
        pane.material.transparent = true;
        pane.material.color = {0.3f, 0.6f, 0.9f, 0.4f};
        // A blob shadow by the lamp: black, so no light shows on it; and beside it a blob of
        // deep blue (no red, no green), on which the light does show.
        DrawItem shadow, blue;
        shadow.mesh = blue.mesh = &shadowShape;
        shadow.model = glm::translate(Mat4(1), Vec3(-2.4f, 0.02f, -2.5f));
        blue.model = glm::translate(Mat4(1), Vec3(-0.6f, 0.02f, -2.5f));
        shadow.material.color = {0, 0, 0, 0.55f};
        blue.material.color = {0, 0, 0.6f, 0.55f};
        for (DrawItem* blob : {&shadow, &blue}) {
            blob->material.texture = "builtin:blob";
            blob->material.transparent = true;
        }
        f.items.insert(f.items.end(), {sign, lampHead, pane, shadow, blue});
        // A long slab through the spot's footprint and out of it both ways: drawn in pieces,
        // each with the lights that reach it.
        DrawItem slab = plate;
        slab.mesh = &slabShape;
        slab.model = glm::translate(Mat4(1), Vec3(2.8f, 0.15f, 6)) * glm::rotate(Mat4(1), glm::radians(8.0f), Vec3(0, 1, 0));
        f.items.push_back(slab);
        // Shapes drawn from their strips: a row of boxes, turned; a box mirrored by its model (its
        // faces wound the other way round, as the list's are); a faceted tyre by the lamp.
        DrawItem dashes = plate, mirrored = plate, tyre = plate;
        tyre.mesh = &tyreShape;
        tyre.model = glm::translate(Mat4(1), Vec3(1.2f, 0.7f, 2.5f)) * glm::rotate(Mat4(1), glm::radians(60.0f), Vec3(0, 1, 0));
        tyre.material.color = {0.5f, 0.5f, 0.55f, 1};
        dashes.mesh = &dashesShape;
        dashes.model = glm::translate(Mat4(1), Vec3(-4.5f, 0.2f, -1)) * glm::rotate(Mat4(1), glm::radians(-20.0f), Vec3(0, 1, 0));
        dashes.material.color = {0.9f, 0.85f, 0.2f, 1};
        mirrored.mesh = &beamShape;
        mirrored.model = glm::translate(Mat4(1), Vec3(3.5f, 1.2f, -1)) * glm::rotate(Mat4(1), glm::radians(35.0f), Vec3(1, 1, 0)) *
                         glm::scale(Mat4(1), Vec3(-2, 1.5f, 0.4f));
        mirrored.material.color = {0.2f, 0.7f, 0.4f, 1};
        f.items.insert(f.items.end(), {dashes, mirrored, tyre});
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        using Set = decltype(RenderStats{}.meshPrograms);
        auto only = [](unsigned v) { return Set().set(v); };
        EXPECT_EQ(reference.stats.meshPrograms, only(kGeneralMeshVariant));
        // The variants drawn are the ones the frame asks for: textured and plain, flat faces
        // and smooth ones, and with fog on, fogged and not (what is nearer than the fog's
        // start). A mesh takes the lights that reach it: none for the far towers, one of the
        // two for what only the lamp's range or only the spot's cone takes in.
        const int lights = c.localLights ? int(f.lights.size()) - 1 : 0;
        Set allowed, unreached, partial, spotLit, pointLit, textured, faces, fogged, manyLit;
        for (int k = 0; k <= lights; ++k)
            for (int spots = 0; spots <= k; ++spots)
                for (bool tex : {false, true})
                    for (bool face : {false, true})
                        for (bool fog : {false, c.fog}) {
                            const unsigned v = meshVariant(k, spots, tex, fog, face);
                            allowed.set(v);
                            if (k == 0) unreached.set(v);
                            if (k > 0 && k < lights) partial.set(v);
                            if (k > 6 && face && !tex) manyLit.set(v);
                            if (spots > 0) spotLit.set(v);
                            if (spots < k) pointLit.set(v);
                            if (tex) textured.set(v);
                            if (face) faces.set(v);
                            if (fog) fogged.set(v);
                        }
        const Set used = fast.stats.meshPrograms;
        EXPECT_TRUE((used & ~allowed).none());
        EXPECT_TRUE((used & textured).any());
        EXPECT_TRUE((used & ~textured).any());
        EXPECT_TRUE((used & faces).any());
        EXPECT_TRUE((used & ~faces).any());
        if (c.fog) {
            EXPECT_TRUE((used & fogged).any());
            EXPECT_TRUE((used & ~fogged).any());
            // Flat faces lit whole, in the fog: their colour comes less the fog's.
            EXPECT_TRUE(used.test(meshVariant(0, 0, false, true, true)));
        }
        if (c.localLights) {
            EXPECT_TRUE((used & unreached).any());
            EXPECT_TRUE((used & partial).any());
            // The spot and the lamp each light something: both ways through the light loop.
            EXPECT_TRUE((used & spotLit).any());
            EXPECT_TRUE((used & pointLit).any());
        }
        if (c.lamps) EXPECT_TRUE((used & manyLit).any());
        EXPECT_EQ(reference.stats.meshPieces, 0);
        EXPECT_EQ(reference.stats.meshStrips, 0);
        EXPECT_GT(fast.stats.meshStrips, 0);
        if (c.localLights || c.fog) {
            // The slab and the ground under the lamp; the ground and the strip out into the fog.
            EXPECT_GT(fast.stats.meshPieces, 0);
            EXPECT_GE(fast.stats.instances, reference.stats.instances);
        } else {
            EXPECT_EQ(fast.stats.instances, reference.stats.instances);
        }
        // The comparison is not of two flat pictures: many tones in the red channel alone.
        std::vector<bool> tones(256);
        for (size_t i = 0; i < fast.rgba.size(); i += 4) tones[fast.rgba[i]] = true;
        EXPECT_GT(std::count(tones.begin(), tones.end(), true), 40);
    }
}

// The UI's cheaper ways against the general one (every quad through its texture's own sampler,
// plain colours through white), over the fixture's frame: half-transparent plain layers, sprites
// drawn larger than, at and smaller than their own size, and text between them.
// The mesh cache keeps shapes' vertices in shared pages, and a shape too large for one in a page
// of its own: every draw must read its own shape's vertices whichever page the draw before it
// used, so the picture cannot depend on the order the shapes were first met in.
TEST_F(ShaderVariants, ShapesInDifferentVertexPagesDrawTheirOwnVertices) {
    ASSERT_FALSE(scene.cameras.empty());
    const CameraData& cam = scene.cameras[0];
    const Vec3 fwd = cam.rotation * Vec3(0, 0, 1), right = cam.rotation * Vec3(1, 0, 0), up = cam.rotation * Vec3(0, 1, 0);
    MeshDesc bigShape, boxShape;
    bigShape.primitive = Primitive::Sphere;   // ~2 900 vertices a copy: the row is larger than a shared page
    bigShape.size = {0.45f, 0.45f, 0.45f};
    bigShape.segments = 32;
    bigShape.count = 40;
    bigShape.step = {0.5f, 0, 0};
    boxShape.size = {0.8f, 0.8f, 0.8f};
    DrawItem big, box;
    big.mesh = &bigShape;
    big.model = glm::translate(Mat4(1), cam.position + fwd * 12.0f - right * 10.0f + up * 1.0f) * glm::mat4_cast(cam.rotation);
    big.material.color = {0.9f, 0.3f, 0.2f, 1};
    box.mesh = &boxShape;
    box.model = glm::translate(Mat4(1), cam.position + fwd * 6.0f - up * 0.8f + right * 0.6f) * glm::mat4_cast(cam.rotation);
    box.material.color = {0.2f, 0.4f, 0.9f, 1};
    FrameData onlyBox = scene, onlyBig = scene, all = scene;
    onlyBox.items = {box};
    onlyBig.items = {big};
    all.items.insert(all.items.end(), {big, box});

    // One renderer meets the fixture's shapes first, then the row, then the box; the other the
    // box, the fixture's shapes, then the row: the shapes lie in other pages and at other places.
    render::GlRenderer sceneFirst, boxFirst;
    ASSERT_TRUE(sceneFirst.init());
    ASSERT_TRUE(boxFirst.init());
    const Drawn without = draw(sceneFirst, scene);
    draw(boxFirst, onlyBox);
    draw(boxFirst, scene);
    draw(boxFirst, onlyBig);
    const Drawn a = draw(sceneFirst, all), b = draw(boxFirst, all);
    EXPECT_EQ(differing(a, b, 0), 0);
    EXPECT_GT(differing(a, without, 2), 2000) << "the row and the box are in the picture";
}

TEST_F(ShaderVariants, UiQuadsDrawThePictureOfTheGeneralProgram) {
    FrameData f = scene;

    auto image = [&](UiRect r, const char* sprite, Color c) {
        UiItem it;
        it.rect = r;
        it.sprite = sprite;
        it.color = c;
        f.ui.push_back(it);
    };
    image({0, 0, float(kW), float(kH)}, "", {0.16f, 0.19f, 0.24f, 0.22f});         // a gloom
    image({0, 0, float(kW), float(kH)}, "Sprites/rain1", {1, 1, 1, 0.85f});        // 640×360: smaller
    image({10, 10, 200, 150}, "Sprites/BtnFire", {1, 1, 1, 1});                    // 128²: larger
    image({230, 20, 128, 128}, "Sprites/BtnFire", {1, 0.8f, 0.6f, 0.9f});          // at its size
    image({380, 30, 64, 64}, "Sprites/Logo", {1, 1, 1, 1});                        // 256²: smaller
    image({300, 180, 170, 80}, "", {0.8f, 0.2f, 0.1f, 1});                         // an opaque panel
    UiItem text;
    text.kind = UiItem::Kind::Text;
    text.rect = {300, 180, 170, 80};
    text.text = "GAS 123";
    text.fontSize = 30;
    text.color = {1, 1, 1, 1};
    f.ui.push_back(text);
    image({20, 200, 90, 60}, "Sprites/BtnFire", {0.2f, 0.9f, 0.3f, 0.5f});         // smaller again

    render::GlRenderer variants, general;
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);
    const Drawn fast = draw(variants, f), reference = draw(general, f);
    EXPECT_EQ(differing(fast, reference, 2), 0);
    using Sampling = render::GlUi::Sampling;
    auto bit = [](Sampling s) { return 1u << unsigned(s); };
    EXPECT_EQ(reference.stats.uiSamplings, bit(Sampling::Own));
    EXPECT_EQ(fast.stats.uiSamplings, bit(Sampling::Own) | bit(Sampling::Plain) | bit(Sampling::Magnified));
    EXPECT_EQ(fast.stats.uiQuads, reference.stats.uiQuads);

    // The layers show: without them the picture is another one.
    FrameData bare = f;
    bare.ui.clear();
    EXPECT_GT(differing(draw(general, bare), reference, 2), kW * kH / 2);
}

// Quads of one kind share a draw call across items only where nothing drawn between them
// overlaps them: the picture stays the one the items paint in order.
TEST_F(ShaderVariants, UiQuadsOfAKindShareADrawOnlyWhereNothingBetweenOverlapsThem) {
    auto image = [](UiRect r, Color c, const char* sprite = "") {
        UiItem it;
        it.rect = r;
        it.sprite = sprite;
        it.color = c;
        return it;
    };
    auto label = [](UiRect r, const char* text) {
        UiItem it;
        it.kind = UiItem::Kind::Text;
        it.rect = r;
        it.text = text;
        it.fontSize = 30;
        it.color = {1, 1, 1, 1};
        return it;
    };
    const Color panel{0.1f, 0.12f, 0.2f, 0.8f};
    const UiRect ra{10, 10, 150, 60}, rb{170, 10, 150, 60}, rc{330, 10, 140, 60};
    const UiItem a = image(ra, panel), ta = label(ra, "ONE 12"), b = image(rb, panel), tb = label(rb, "TWO 34");
    const UiItem c = image(rc, panel), tc = label(rc, "SIX 56");
    const UiItem box = image({40, 20, 60, 40}, {0.9f, 0.2f, 0.1f, 1});    // over the middle of ta
    const UiItem onBox = label({40, 20, 60, 40}, "77");
    const UiItem fire = image({20, 120, 64, 64}, {1, 1, 1, 1}, "Sprites/BtnFire"), fire2 = image({200, 120, 64, 64}, {1, 1, 1, 0.7f}, "Sprites/BtnFire");
    // swapped: an item that, drawn before the one ahead of it, gives another picture.
    struct Case { const char* what; std::vector<UiItem> items; int batches; int swapped = -1; };
    for (const Case& k : {Case{"panels apart, each with its text", {a, ta, b, tb, c, tc}, 2},
                          Case{"a box over the text before it", {a, ta, box, b, tb}, 3, 2},
                          Case{"a text over the box before it", {a, ta, box, onBox, b, tb}, 4, 3},
                          Case{"sprites between, apart", {a, fire, ta, b, fire2, tb}, 3},
                          Case{"a sprite over a panel's text", {a, ta, image({30, 15, 64, 64}, {1, 1, 1, 1}, "Sprites/BtnFire"), b, tb}, 3, 2}}) {
        SCOPED_TRACE(k.what);
        FrameData f = scene;
        f.ui = k.items;
        render::GlRenderer variants, general;
        ASSERT_TRUE(variants.init());
        ASSERT_TRUE(general.init());
        general.setShaderVariants(false);
        draw(variants, f);   // the glyphs go into the atlas, as on any frame after a text's first
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        EXPECT_EQ(fast.stats.uiBatches, k.batches);
        EXPECT_EQ(fast.stats.uiQuads, reference.stats.uiQuads);
        if (k.swapped < 0) continue;
        // The overlap is real: in the other order the picture is another one.
        FrameData other = f;
        std::swap(other.ui[size_t(k.swapped)], other.ui[size_t(k.swapped) - 1]);
        EXPECT_GT(differing(draw(general, other), reference, 2), 20);
    }
}

// Translucent plain layers over the whole window at the start of the UI are mixed into the
// scene by its own programs instead of blended over it; anything else stays a UI quad. The
// picture must be the one of the layers blended in turn, over colours the target clamps (a
// glowing box) and over the sky, the clear colour and the grey tone.
TEST_F(ShaderVariants, LeadingWindowLayersAreMixedInByTheScenesPrograms) {
    render::GlRenderer variants, general;
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);

    auto layer = [](Color c, UiRect r = {0, 0, float(kW), float(kH)}, const char* sprite = "") {
        UiItem it;
        it.rect = r;
        it.color = c;
        it.sprite = sprite;
        return it;
    };
    const UiItem gloom = layer({0.16f, 0.19f, 0.24f, 0.22f});
    MeshDesc boxShape;
    boxShape.size = {1, 1, 1};
    // With a fog of its own (alpha 1) the scene stands in it from 4 m out, in the sun alone so
    // that its boxes are lit whole: the programs clamp the fogged colour before the tint, so a
    // glow past white, paint the fog's own colour and a fog colour outside [0, 1] each take a
    // different way through that clamp. Without the glow, under an ambient light dim enough
    // that no box is lit past white, every colour stays in [0, 1] and the clamp is left out.
    const Color nearFog{0.55f, 0.6f, 0.68f, 1}, wildFog{1.3f, -0.2f, 0.5f, 1};
    struct Case { const char* what; std::vector<UiItem> front; bool grey, sky; int tints; Color fog = {0, 0, 0, 0}; bool glow = true; };
    for (const Case& c : {Case{"a gloom", {gloom}, false, true, 1},
                          Case{"a gloom over a near fog", {gloom}, false, true, 1, nearFog},
                          Case{"a gloom over a near fog, no colour past white", {gloom}, false, true, 1, nearFog, false},
                          Case{"a gloom over a fog past white and black", {gloom}, false, true, 1, wildFog},
                          Case{"a near fog without a gloom", {}, false, true, 0, nearFog},
                          Case{"two layers, one past white", {gloom, layer({1.4f, -0.2f, 0.5f, 0.4f})}, false, true, 2},
                          Case{"drawn right to left", {layer({0.9f, 0.8f, 0.1f, 0.5f}, {float(kW), float(kH), -float(kW), -float(kH)})}, false, true, 1},
                          Case{"over the grey tone", {gloom}, true, true, 1},
                          Case{"over the clear colour", {gloom}, false, false, 1},
                          Case{"after a smaller panel", {layer({1, 0, 0, 0.5f}, {0, 0, 100, 100}), gloom}, false, true, 0},
                          Case{"a pixel short", {layer(gloom.color, {0, 0, float(kW), float(kH) - 1})}, false, true, 0},
                          Case{"a sprite", {layer({1, 1, 1, 0.6f}, {0, 0, float(kW), float(kH)}, "Sprites/Logo")}, false, true, 0}}) {
        SCOPED_TRACE(c.what);
        FrameData f = scene;
        for (CameraData& cam : f.cameras) {
            cam.greyscale = c.grey;
            cam.clearWithSky = c.sky;
            cam.clearColor = {0.3f, 0.5f, 0.7f, 1};
        }
        DrawItem glow;   // brighter than the target keeps
        glow.mesh = &boxShape;
        glow.model = glm::translate(Mat4(1), Vec3(-1.5f, 2.2f, 1));
        glow.material.color = {0.9f, 0.5f, 0.2f, 1};
        glow.material.emission = {1.5f, 0.9f, 0.6f, 1};
        if (c.glow) f.items.push_back(glow);
        if (c.fog.a > 0) {
            f.fog = {true, c.fog, 4, 40};
            f.lights.resize(1);   // the sun comes first
            if (!c.glow) f.ambientIntensity = 0.15f;
            DrawItem fogPaint = glow;   // exactly the fog's colour: nothing for the fog to change
            fogPaint.model = glm::translate(Mat4(1), Vec3(1.5f, 2.2f, 1));
            fogPaint.material.color = c.fog;
            fogPaint.material.emission = {0, 0, 0, 0};
            fogPaint.material.unlit = true;
            f.items.push_back(fogPaint);
        }
        f.ui.insert(f.ui.begin(), c.front.begin(), c.front.end());
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        EXPECT_EQ(fast.stats.uiTints, c.tints);
        EXPECT_EQ(reference.stats.uiTints, 0);
        EXPECT_EQ(fast.stats.uiQuads + c.tints, reference.stats.uiQuads);
        if (c.fog.a > 0) EXPECT_EQ(fast.stats.fogFoldInRange, c.tints > 0 && !c.glow);
        if (c.front.empty()) continue;
        // The layers change the picture: this is not a comparison of two bare scenes.
        FrameData bare = f;
        bare.ui.erase(bare.ui.begin(), bare.ui.begin() + std::ptrdiff_t(c.front.size()));
        EXPECT_GT(differing(draw(general, bare), reference, 2), 1000);
    }
}

// The sky is drawn only round what opaque faces surely cover: the fixture's ground (which runs
// from behind the camera into the distance) and boxes, and in each case one more shape that
// either covers more of the window or must not count (seen from behind, mirrored, beyond the far
// plane, see-through). Each gives the general path's picture, stars and fog included.
TEST_F(ShaderVariants, TheSkyIsLeftOutOnlyWhereOpaqueFacesCoverIt) {
    render::GlRenderer variants, general;
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);

    MeshDesc wallShape, ceilingShape, longShape;
    wallShape.size = {3, 2, 0.2f};
    ceilingShape.primitive = Primitive::Plane;
    ceilingShape.size = {60, 1, 60};
    longShape.size = {3, 2, 60};   // long enough to be drawn in pieces
    DrawItem wall;
    wall.mesh = &wallShape;
    wall.model = glm::translate(Mat4(1), Vec3(-2, 4.2f, 0));
    wall.material.color = {0.5f, 0.45f, 0.4f, 1};
    DrawItem ceiling = wall, mirrored = wall, farWall = wall, glass = wall, longWall = wall;
    ceiling.mesh = &ceilingShape;   // above the eye, facing up: the camera sees its back
    ceiling.model = glm::translate(Mat4(1), Vec3(0, 6, 20));
    mirrored.model = wall.model * glm::scale(Mat4(1), Vec3(-1, 1, 1));
    farWall.model = glm::translate(Mat4(1), Vec3(0, 60, 260)) * glm::scale(Mat4(1), Vec3(100, 60, 1));
    glass.material.transparent = true;
    glass.material.color.a = 0.5f;
    longWall.mesh = &longShape;
    longWall.model = glm::translate(Mat4(1), Vec3(-4, 4.2f, 30));

    // A sky without stars is drawn by a program without the star field.
    struct Case { const char* what; std::vector<DrawItem> extra; bool more; float stars = 1; };
    const Case cases[] = {{"the fixture", {}, false},
                          {"the fixture, a sky without stars", {}, false, 0},
                          {"a wall facing the camera", {wall}, true},
                          {"a long wall, drawn in pieces", {longWall}, true},
                          {"a ceiling seen from below", {ceiling}, false},
                          {"the wall mirrored", {mirrored}, false},
                          {"a wall past the far plane", {farWall}, false},
                          {"a pane of glass", {glass}, false}};
    int base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameData f = scene;
        f.sky.stars = c.stars;
        for (CameraData& cam : f.cameras) cam.clearWithSky = true;
        f.items.insert(f.items.end(), c.extra.begin(), c.extra.end());
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        EXPECT_EQ(reference.stats.skyPixelsSpared, 0);
        if (c.extra.empty()) {
            base = fast.stats.skyPixelsSpared;
            EXPECT_GT(base, kW * kH / 4) << "the ground covers the lower part of the window";
            EXPECT_LT(base, kW * kH * 9 / 10) << "the sky shows above the horizon";
        } else if (c.more) {
            EXPECT_GT(fast.stats.skyPixelsSpared, base + 1000);
        } else {
            EXPECT_EQ(fast.stats.skyPixelsSpared, base);
        }
    }
}

// A sprite drawn at or above its size is drawn only where its texture shows. Placed so that its
// pieces fall at odd pixel positions, mirrored, and with its edges inside the window (where
// linear sampling reads round the other side of a repeating texture), it gives the picture of
// the whole quad.
TEST_F(ShaderVariants, MagnifiedSpritesDrawOnlyWhereTheyShow) {
    render::GlRenderer variants, general;
    ASSERT_TRUE(variants.init());
    ASSERT_TRUE(general.init());
    general.setShaderVariants(false);

    // The rain's frames are of one colour: they also draw from their two-channel textures,
    // mipmapped ones too; the button, of many colours, from its texture in full.
    struct Case { const char* what; UiRect rect; const char* sprite; int covered; int twoChannel = 1; };
    for (const Case& c : {Case{"rain at its size", {-80, -40, 640, 360}, "Sprites/rain2", 1},
                          Case{"rain at an odd scale, edges inside", {7.3f, 5.1f, 913.7f, 517.3f}, "Sprites/rain1", 1},
                          Case{"rain mirrored both ways", {float(kW) + 3, float(kH) - 2.5f, -701, -389}, "Sprites/rain3", 1},
                          Case{"rain smaller than its size", {0, 0, float(kW), float(kH)}, "Sprites/rain1", 0},
                          Case{"an opaque button larger", {40, 30, 300, 200}, "Sprites/BtnFire", 0, 0}}) {
        SCOPED_TRACE(c.what);
        FrameData f = scene;
        UiItem sprite;
        sprite.rect = c.rect;
        sprite.sprite = c.sprite;
        sprite.color = {1, 0.95f, 0.9f, 0.85f};
        f.ui.push_back(sprite);
        const Drawn fast = draw(variants, f), reference = draw(general, f);
        EXPECT_EQ(differing(fast, reference, 2), 0);
        EXPECT_EQ(fast.stats.uiCovered, c.covered);
        EXPECT_EQ(fast.stats.uiTwoChannel, c.twoChannel);
        EXPECT_EQ(reference.stats.uiTwoChannel, 0);
        EXPECT_EQ(fast.stats.uiQuads, reference.stats.uiQuads);
        FrameData bare = f;
        bare.ui.pop_back();
        EXPECT_GT(differing(draw(general, bare), reference, 2), 500);
    }
}

// A sprite unloaded and shown again (the rain's frames take turns ten times a second) is
// uploaded afresh but keeps the cover found the first time, and from its second showing on its
// decoded pixels too (no file read); another picture of the same size gets its own.
// A one-colour sprite is kept in two channels only for the UI: a mesh asking for the same
// picture gets it in full, and the colour the sprite's quads take on is the picture's own.
TEST_F(ShaderVariants, OnlyTheUiTakesAOneColourSpriteInTwoChannels) {
    render::TextureCache cache;
    cache.init();
    const render::TextureCache::Texture& rain = cache.sprite("Sprites/rain1", false);
    EXPECT_TRUE(rain.twoChannels);
    EXPECT_NEAR(rain.colour[0], 205 / 255.0f, 1e-6f);
    EXPECT_NEAR(rain.colour[2], 230 / 255.0f, 1e-6f);
    EXPECT_FALSE(cache.sprite("Sprites/BtnFire", false).twoChannels);
    const render::TextureCache::Texture& full = cache.texture("Sprites/rain1", true);
    EXPECT_FALSE(full.twoChannels);
    EXPECT_EQ(full.colour[0], 1.0f);
    EXPECT_FALSE(cache.sprite("Sprites/rain1", false).twoChannels);   // kept in full from then on
    cache.setTwoChannels(false);
    EXPECT_FALSE(cache.sprite("Sprites/rain2", false).twoChannels);
}

TEST_F(ShaderVariants, ASpriteShownAgainKeepsItsCover) {
    render::TextureCache cache;   // the platform's context is current
    cache.init();
    const auto first = cache.texture("Sprites/rain1", false).cover;
    ASSERT_TRUE(first);
    cache.unload("Sprites/rain1");
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.texture("Sprites/rain1", false).cover, first);
    EXPECT_EQ(cache.decodes(), 2u) << "the first showing after an unload reads the file";
    for (int turn = 0; turn < 3; ++turn) {
        cache.unload("Sprites/rain1");
        EXPECT_EQ(cache.size(), 0u) << "the texture still leaves the GPU";
        const render::TextureCache::Texture& again = cache.texture("Sprites/rain1", false);
        EXPECT_NE(again.id, cache.fallback());
        EXPECT_EQ(again.cover, first);
    }
    EXPECT_EQ(cache.decodes(), 2u) << "later showings upload the kept pixels";
    const render::TextureCache::Texture& other = cache.texture("Sprites/rain2", false);
    ASSERT_TRUE(other.cover);
    ASSERT_EQ(other.width, cache.texture("Sprites/rain1", false).width);
    EXPECT_NE(other.cover, first);
    const std::optional<render::Image> img = render::loadImage("Sprites/rain2");
    ASSERT_TRUE(img);
    const auto own = render::findCover(img->width, img->height, img->rgba.data());
    ASSERT_TRUE(own);
    ASSERT_EQ(other.cover->pieces.size(), own->pieces.size());
    for (size_t i = 0; i < own->pieces.size(); ++i) {
        EXPECT_EQ(other.cover->pieces[i].corners, own->pieces[i].corners);
        EXPECT_EQ(other.cover->pieces[i].x[0], own->pieces[i].x[0]);
        EXPECT_EQ(other.cover->pieces[i].y[0], own->pieces[i].y[0]);
    }
}

// The pieces of a texture hold every place a linear sample can take a visible texel from (within
// a texel and a half of it, round the edges too, since the texture repeats) and no place twice.
// A streak takes one slanted piece hugging it; dots too many for pieces of their own take cells.
TEST(TextureCover, HoldsEveryPlaceAVisibleTexelShowsAndNoPlaceTwice) {
    constexpr int w = 24, h = 20;
    using Texels = std::vector<std::pair<int, int>>;
    auto streak = [](int x, int y, int rows) {   // two texels wide, a column left every fourth row; wraps
        Texels t;
        for (int r = 0; r < rows; ++r)
            for (int dx : {0, 1}) t.push_back({(x - r / 4 + dx + w) % w, (y + r) % h});
        return t;
    };
    auto join = [](Texels a, const Texels& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Texels dots;
    for (int y = 2; y < 10; y += 3)
        for (int x = 2; x < 12; x += 3) dots.push_back({x, y});
    struct Case { const char* what; Texels texels; float maxArea; size_t maxPieces; };
    for (const Case& c : {Case{"one texel", {{9, 7}}, 4.2f, 1},
                          Case{"on the far edge", {{23, 7}}, 4.2f, 2},
                          Case{"at the corner", {{0, 0}}, 4.2f, 4},
                          Case{"a slanted streak", streak(12, 3, 14), 75, 1},
                          Case{"two streaks a texel apart", join(streak(8, 2, 12), streak(11, 2, 12)), 140, 2},
                          Case{"a streak and a line beside its top", join(streak(8, 2, 12), {{11, 2}, {11, 3}, {11, 4}}), 110, 2},
                          Case{"a streak across the edges", streak(1, 12, 14), 80, 6},
                          Case{"dots too many for pieces of their own", dots, float(w * h), 4}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> rgba(size_t(w) * h * 4, 0);
        for (const auto& [x, y] : c.texels) rgba[(size_t(y) * w + size_t(x)) * 4 + 3] = 200;
        const auto cover = render::findCover(w, h, rgba.data());
        ASSERT_TRUE(cover);
        float total = 0;
        for (const render::TextureCover::Piece& p : cover->pieces) {
            float twice = 0;
            for (int k = 0; k < p.corners; ++k) {
                EXPECT_TRUE(p.x[k] >= 0 && p.x[k] <= w && p.y[k] >= 0 && p.y[k] <= h) << p.x[k] << " " << p.y[k];
                const int j = (k + 1) % p.corners;
                twice += p.x[k] * p.y[j] - p.x[j] * p.y[k];
            }
            total += std::abs(twice) / 2;
        }
        EXPECT_LE(total, c.maxArea);
        EXPECT_LE(cover->pieces.size(), c.maxPieces);
        auto inside = [](const render::TextureCover::Piece& p, float x, float y) {
            bool left = false, right = false;
            for (int k = 0; k < p.corners; ++k) {
                const int j = (k + 1) % p.corners;
                const float cross = (p.x[j] - p.x[k]) * (y - p.y[k]) - (p.y[j] - p.y[k]) * (x - p.x[k]);
                left = left || cross < 0;
                right = right || cross > 0;
            }
            return !(left && right);
        };
        auto near = [](float s, int texel, int size) {   // within the reach of a linear sample
            for (int period : {-size, 0, size})
                if (std::abs(s - (float(texel + period) + 0.5f)) < 1) return true;
            return false;
        };
        int missed = 0, twice = 0;
        for (float y = 1.0f / 32; y < h; y += 1.0f / 8)
            for (float x = 1.0f / 32; x < w; x += 1.0f / 8) {
                bool shows = false;
                for (const auto& [tx, ty] : c.texels) shows = shows || (near(x, tx, w) && near(y, ty, h));
                int holders = 0;
                for (const render::TextureCover::Piece& p : cover->pieces) holders += inside(p, x, y);
                missed += shows && holders == 0;
                twice += holders > 1;
            }
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(twice, 0);
    }
    // Nothing clear (an opaque picture): one quad as before.
    std::vector<std::uint8_t> opaque(size_t(w) * h * 4, 255);
    EXPECT_FALSE(render::findCover(w, h, opaque.data()));
}

// A UI item that paints the whole window in an opaque plain colour hides everything before it:
// the cameras are not drawn then, and the picture is that of the UI alone. Anything less than
// that (a translucent backdrop, one a pixel short, a sprite) leaves the scene drawn.
TEST_F(ShaderVariants, AnOpaqueBackdropHidesTheSceneAndOnlyThen) {
    render::GlRenderer r;
    ASSERT_TRUE(r.init());

    auto withBackdrop = [&](UiRect rect, Color color, const char* sprite) {
        FrameData f = scene;
        UiItem early;   // under the backdrop: hidden with the scene
        early.rect = {20, 20, 100, 100};
        early.color = {1, 0, 0, 1};
        UiItem back;
        back.rect = rect;
        back.color = color;
        back.sprite = sprite;
        UiItem late;    // over it
        late.rect = {200, 100, 80, 60};
        late.color = {0.2f, 0.9f, 0.3f, 0.6f};
        f.ui = {early, back, late};
        return f;
    };
    const Color ink{0.05f, 0.07f, 0.09f, 1};
    FrameData uiAlone = withBackdrop({0, 0, float(kW), float(kH)}, ink, "");
    uiAlone.cameras.clear();
    uiAlone.items.clear();
    uiAlone.ui.erase(uiAlone.ui.begin());
    const Drawn expected = draw(r, uiAlone);

    struct Case { const char* what; UiRect rect; Color color; const char* sprite; bool hides; };
    for (const Case& c : {Case{"opaque, the whole window", {0, 0, float(kW), float(kH)}, ink, "", true},
                          Case{"larger than the window", {-5, -5, float(kW) + 10, float(kH) + 10}, ink, "", true},
                          Case{"drawn right to left", {float(kW), float(kH), -float(kW), -float(kH)}, ink, "", true},
                          Case{"translucent", {0, 0, float(kW), float(kH)}, {ink.r, ink.g, ink.b, 0.9f}, "", false},
                          Case{"a pixel short", {0, 0, float(kW) - 1, float(kH)}, ink, "", false},
                          Case{"a sprite", {0, 0, float(kW), float(kH)}, ink, "Sprites/BtnFire", false}}) {
        SCOPED_TRACE(c.what);
        const Drawn d = draw(r, withBackdrop(c.rect, c.color, c.sprite));
        EXPECT_EQ(d.stats.meshDrawCalls == 0, c.hides);
        if (c.hides) EXPECT_EQ(differing(d, expected, 0), 0);
        else EXPECT_GT(differing(d, expected, 2), 0);
    }
}

} // namespace
} // namespace engine
