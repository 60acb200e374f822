// The scene side of rendering: visibility callbacks, per-renderer materials, projection and
// the frame description. No GL: everything runs on a headless world.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/greyscale_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// Counts the visibility callbacks its object receives.
class SightProbe : public Component {
public:
    // Both counts run for the whole test and are not reset, so a second sighting reads as 2.
    int seen = 0, lost = 0;
    void onBecameVisible() override { ++seen; }
    void onBecameInvisible() override { ++lost; }
    static void describe(TypeBuilder<SightProbe>&) {}
};
ENGINE_COMPONENT(SightProbe)

constexpr float kDt = 1.0f / 60.0f;

// gtest builds a new fixture for each test, so every test starts with its own empty world.
struct RenderWorld : ::testing::Test {
    World world;

    // Yaw is in degrees about the y axis. At 0 the camera looks along +z, so a box at z = 10 is
    // straight ahead; at 180 it looks along -z.
    Camera* addCamera(const Vec3& pos, float yaw = 0) {
        GameObject* go = world.createGameObject("Camera");
        go->transform().setPosition(pos);
        go->transform().setEulerAngles(Vec3(0, yaw, 0));
        return go->addComponent<Camera>();
    }
    MeshRenderer* addBox(const Vec3& pos, const char* name = "Box") {
        GameObject* go = world.createGameObject(name);
        go->transform().setPosition(pos);
        return go->addComponent<MeshRenderer>();
    }
};

TEST_F(RenderWorld, RendererReportsInvisibleOnceWhenTheCameraTurnsAway) {
    Camera* cam = addCamera(Vec3(0));
    MeshRenderer* box = addBox(Vec3(0, 0, 10));
    auto* probe = box->gameObject().addComponent<SightProbe>();

    world.frame(kDt);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(probe->seen, 1);

    // The box stays out of view for all five frames, yet the count must stop at 1: the callback
    // marks the change from seen to unseen, not each unseen frame.
    cam->transform().setEulerAngles(Vec3(0, 180, 0));
    for (int i = 0; i < 5; ++i) world.frame(kDt);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(probe->lost, 1);

    cam->transform().setEulerAngles(Vec3(0, 0, 0));
    world.frame(kDt);
    EXPECT_EQ(probe->seen, 2);
}

TEST_F(RenderWorld, InvisibleOnlyWhenNoCameraSeesIt) {
    Camera* front = addCamera(Vec3(0));
    Camera* back = addCamera(Vec3(0, 0, 20), 180);   // looks back at the box from behind it
    MeshRenderer* box = addBox(Vec3(0, 0, 10));
    auto* probe = box->gameObject().addComponent<SightProbe>();
    world.frame(kDt);
    // Two cameras see the box in this frame, but the callback comes once per renderer, not once
    // per camera.
    ASSERT_EQ(probe->seen, 1);

    // The cameras are taken away in two different ways, first by disabling the component and then
    // by deactivating its object. Both must stop a camera from counting as a viewer.
    front->setEnabled(false);
    world.frame(kDt);
    EXPECT_EQ(probe->lost, 0) << "the rear camera still sees it";
    back->gameObject().setActive(false);
    world.frame(kDt);
    EXPECT_EQ(probe->lost, 1);
}

TEST_F(RenderWorld, HiddenRendererDropsOutWithoutCallbacks) {
    addCamera(Vec3(0));
    MeshRenderer* box = addBox(Vec3(0, 0, 10));
    auto* probe = box->gameObject().addComponent<SightProbe>();
    world.frame(kDt);
    // Disabling the renderer clears its visible state without a lost callback, unlike turning the
    // camera away. Showing it again still raises a new seen callback, so the two counts need not
    // balance.
    box->setEnabled(false);
    world.frame(kDt);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(probe->lost, 0);
    box->setEnabled(true);
    world.frame(kDt);
    EXPECT_EQ(probe->seen, 2) << "enabled again, it is seen afresh";
}

// The child's centre sits at x = 12 in every case, so a box of size 1 spans 11.5 to 12.5 and
// misses the view. Size 16 reaches back to x = 4, offset -8 moves the centre to 4, and scale 4
// widens the box to span 10 to 14.
TEST_F(RenderWorld, BoundsFollowMeshSizeOffsetAndParentScale) {
    // A box beside the view: only its size, its offset, its parent's scale or the last copy of
    // a row brings it in.
    addCamera(Vec3(0));
    // The defaults for count and step let the first four cases leave the row out and test a single
    // box.
    struct Case { Vec3 size, offset; float parentScale; bool seen; int count = 1; Vec3 step{0}; };
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, 1, false},
        {{16, 1, 1}, {0, 0, 0}, 1, true},
        {{1, 1, 1}, {-8, 0, 0}, 1, true},
        {{1, 1, 1}, {0, 0, 0}, 4, true},
        {{1, 1, 1}, {0, 0, 0}, 1, false, 1, {-4, 0, 0}},   // a single copy: the step leads nowhere
        {{1, 1, 1}, {0, 0, 0}, 1, false, 3, {4, 0, 0}},    // the row runs further out
        {{1, 1, 1}, {0, 0, 0}, 1, true, 3, {-4, 0, 0}},    // its third copy is in view
    };
    for (const Case& c : cases) {
        GameObject* parent = world.createGameObject("Parent");
        parent->transform().setPosition(Vec3(9, 0, 10));   // the view's edge is at x ≈ 10.3 here
        parent->transform().setLocalScale(Vec3(c.parentScale));
        GameObject* child = world.createGameObject("Child", &parent->transform());
        // The local position is multiplied by the parent's scale: 0.75 * 4 = 3, the same distance
        // as the unscaled 3. The centre therefore stays at x = 12, and only the scaled size can
        // bring the box into view.
        child->transform().setLocalPosition(Vec3(c.parentScale > 1 ? 0.75f : 3, 0, 0));
        auto* r = child->addComponent<MeshRenderer>();
        r->mesh.size = c.size;
        r->mesh.offset = c.offset;
        r->mesh.count = c.count;
        // Copies are laid out from the first by whole steps. With count 3 and step -4 the centres
        // are 12, 8 and 4; with step 4 they are 12, 16 and 20, all outside.
        r->mesh.step = c.step;
        world.frame(kDt);
        EXPECT_EQ(r->isVisible(), c.seen) << "size.x " << c.size.x << " offset.x " << c.offset.x << " scale " << c.parentScale
                                          << " count " << c.count << " step.x " << c.step.x;
        world.destroy(parent);
        // Destruction takes effect during a frame, so one more is run here to clear this case's
        // objects before the next case builds its own.
        world.frame(kDt);
    }
}

TEST(MeshRow, LoadsFromATemplateAndRefusesCountsOutOfRange) {
    // The row is pasted in right after the primitive's value, inside the mesh object, so a row
    // that isn't empty must begin with a comma. An empty row checks the defaults, count 1 and step
    // zero.
    auto json = [](const std::string& row) {
        return R"({"name": "Line", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Box")" + row + "}}]}";
    };
    // The cases sit on both sides of the limit: 256 loads, while 257, 0 and -3 are refused. In a
    // refused case count and step are only fillers, as the loop moves on before reading them.
    struct Case { std::string row; bool loads; int count; Vec3 step; };
    const Case cases[] = {
        {"", true, 1, {0, 0, 0}},
        {R"(, "count": 10, "step": [0, 0, 9.4])", true, 10, {0, 0, 9.4f}},
        {R"(, "count": 256, "step": [1, 0, 0])", true, 256, {1, 0, 0}},
        {R"(, "count": 0, "step": [1, 0, 0])", false, 0, {}},
        {R"(, "count": 257, "step": [1, 0, 0])", false, 0, {}},
        {R"(, "count": -3)", false, 0, {}},
    };
    log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new capture for each case means the message about the count has to come from this load
        // and not from an earlier one.
        log::Capture capture;
        auto proto = loader::buildTemplate(json(c.row), "Levels/Test");
        ASSERT_EQ(bool(proto), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(capture.contains("count"));
            continue;
        }
        // The template's root already carries the built component, so the mesh can be read without
        // making an instance in a world.
        const MeshDesc& mesh = proto->root->getComponent<MeshRenderer>()->mesh;
        EXPECT_EQ(mesh.count, c.count);
        EXPECT_EQ(mesh.step, c.step);
    }
    log::setQuiet(false);
}

TEST_F(RenderWorld, ProjectionPutsNegativeXOnTheLeftAndUpAtTheTop) {
    Camera* cam = addCamera(Vec3(0));
    // With no platform set the camera projects to 1280 by 720, which puts a point straight ahead
    // at 640, 360. The z of the result is the distance in front of the camera, and it is negative
    // for a point behind.
    const Vec3 centre = cam->worldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_LT(cam->worldToScreenPoint(Vec3(-2, 0, 10)).x, 640);
    EXPECT_LT(cam->worldToScreenPoint(Vec3(0, 2, 10)).y, 360) << "window y grows downwards";
    EXPECT_LT(cam->worldToScreenPoint(Vec3(0, 0, -5)).z, 0);

    // A ray through a projected point passes through the point.
    cam->transform().setEulerAngles(Vec3(15, 30, 0));
    cam->transform().setPosition(Vec3(1, 2, 3));
    const Vec3 target(4, 1, 12);
    const Vec3 px = cam->worldToScreenPoint(target);
    const Camera::Ray ray = cam->screenPointToRay(Vec2(px));
    const Vec3 toTarget = target - ray.origin;
    // The cross product of two unit vectors is as long as the sine of the angle between them, so
    // zero means parallel. It would also be zero for a ray pointing the opposite way, which is why
    // the dot product is checked too.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(toTarget))), 0, 1e-3);
    EXPECT_GT(glm::dot(ray.direction, toTarget), 0);
}

TEST_F(RenderWorld, FrameListsCamerasByDepthSeenItemsAndNearestLights) {
    Camera* overlay = addCamera(Vec3(0));
    overlay->depth = 5;
    // The main camera is created second but has the lower depth, -1 against 5, so finding its
    // greyscale flag at index 0 shows that the list is sorted by depth and not by creation.
    Camera* mainCam = addCamera(Vec3(0));
    mainCam->gameObject().setTag("MainCamera");
    mainCam->depth = -1;
    MeshRenderer* ahead = addBox(Vec3(0, 0, 10), "Ahead");
    addBox(Vec3(0, 0, -10), "Behind");
    addBox(Vec3(2, 0, 10), "Hidden")->setEnabled(false);
    MeshRenderer* sight = addBox(Vec3(-2, 0, 10), "SightVolume");
    sight->drawn = false;

    GameObject* sun = world.createGameObject("Sun");
    sun->transform().setEulerAngles(Vec3(90, 0, 0));   // shining straight down
    sun->addComponent<Light>();
    // A light is directional unless its type is set. This one is not turned, so its direction has
    // no downward part, and the check for y = -1 below tells which of the two was kept.
    world.createGameObject("Moon")->addComponent<Light>();   // a second directional: ignored
    for (int i = 0; i < 10; ++i) {
        GameObject* lamp = world.createGameObject("Lamp");
        // The lamps run from z = 100 for i = 0 down to z = 10 for i = 9. The frame keeps eight
        // point lights, z = 10 to 80, which with the one directional makes nine.
        lamp->transform().setPosition(Vec3(0, 0, float(10 - i) * 10));   // lamp 9 is the nearest
        lamp->addComponent<Light>()->type = LightKind::Point;
    }
    mainCam->gameObject().addComponent<GreyscaleEffect>();
    world.frame(kDt);

    FrameData frame;
    // The frame before this one settled what is visible; draw then fills a description owned by
    // the test, with no window needed.
    RenderSystem::of(world)->draw(world, frame);
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_TRUE(frame.cameras[0].greyscale);
    EXPECT_FALSE(frame.cameras[1].greyscale);
    ASSERT_EQ(frame.items.size(), 1u);
    // A draw item points at the renderer's own mesh instead of holding a copy, so its mesh may be
    // followed only while that renderer exists.
    EXPECT_EQ(frame.items[0].mesh, &ahead->mesh);
    // Column 3 of a glm matrix holds the translation, so this reads the box's world z.
    EXPECT_NEAR(frame.items[0].model[3].z, 10, 1e-5);
    EXPECT_TRUE(sight->isVisible()) << "a sight volume is tested like any renderer, only not drawn";

    ASSERT_EQ(frame.lights.size(), 9u);
    EXPECT_EQ(frame.lights[0].kind, LightKind::Directional);
    EXPECT_NEAR(frame.lights[0].direction.y, -1, 1e-5);
    float farthest = 0;
    for (size_t i = 1; i < frame.lights.size(); ++i) {
        EXPECT_EQ(frame.lights[i].kind, LightKind::Point);
        // Only the greatest distance is checked, so the test does not fix an order among the point
        // lights.
        farthest = std::max(farthest, frame.lights[i].position.z);
    }
    EXPECT_FLOAT_EQ(farthest, 80) << "the two farthest lamps are left out";
}

// A window that keeps the frames the world hands it.
class FrameRecorder final : public Platform {
public:
    bool init(const PlatformConfig&) override { return true; }
    bool pumpEvents(InputState&) override { return true; }
    // Each frame is copied, so its lists stay as they were when a later one arrives. The mesh
    // pointers inside are copied as pointers, so meshes of destroyed renderers must not be read
    // through old frames.
    void render(const FrameData& frame) override { frames.push_back(frame); }
    bool saveScreenshot(const std::string&) override { return false; }
    int width() const override { return 1280; }
    int height() const override { return 720; }
    bool openUrl(const std::string&) override { return false; }
    void requestQuit() override {}
    double now() const override { return 0; }
    bool headless() const override { return false; }
    std::vector<FrameData> frames;
};

TEST_F(RenderWorld, EachFrameHandedOverHoldsThatFrameAlone) {
    FrameRecorder window;
    world.setPlatform(&window);
    addCamera(Vec3(0))->gameObject().setTag("MainCamera");
    addBox(Vec3(0, 0, 10), "Stays");
    MeshRenderer* leaving = addBox(Vec3(2, 0, 10), "Leaves");
    world.createGameObject("Lamp")->addComponent<Light>()->type = LightKind::Point;
    world.frame(kDt);
    world.destroy(&leaving->gameObject());
    world.frame(kDt);
    world.frame(kDt);
    // The window is a local and dies before the fixture's world, so the world has to let go of it
    // first.
    world.setPlatform(nullptr);
    // The box leaves at the end of the frame it was destroyed in.
    ASSERT_EQ(window.frames.size(), 3u);
    EXPECT_EQ(window.frames[0].items.size(), 2u);
    EXPECT_EQ(window.frames[2].items.size(), 1u);
    for (size_t i = 0; i < window.frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.frames[i].cameras.size(), 1u);
        EXPECT_EQ(window.frames[i].lights.size(), 1u);
    }
}

// On first being seen, moves one box and shows another: after the visibility pass, before the
// frame is drawn.
class SightMover : public Component {
public:
    // Both pointers must be set before the next frame runs, as the handler uses them without a
    // null check.
    Transform* move = nullptr;
    MeshRenderer* show = nullptr;
    void onBecameVisible() override {
        move->setPosition(move->position() + Vec3(0, 1, 0));
        show->setEnabled(true);
    }
    static void describe(TypeBuilder<SightMover>&) {}
};
ENGINE_COMPONENT(SightMover)

TEST_F(RenderWorld, DrawnItemsKeepTheirOrderAndFollowWhatChangesAfterTheVisibilityPass) {
    FrameRecorder window;
    world.setPlatform(&window);
    addCamera(Vec3(0))->gameObject().setTag("MainCamera");
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(addBox(Vec3(float(i) - 2, 0, 10)));
    // Turns the last frame's items back into box indices by comparing mesh addresses, in draw
    // order. Items that belong to no listed box, such as the trigger added later, are skipped.
    auto drawn = [&] {
        std::vector<int> order;
        for (const DrawItem& it : window.frames.back().items)
            for (size_t i = 0; i < boxes.size(); ++i)
                if (it.mesh == &boxes[i]->mesh) order.push_back(int(i));
        return order;
    };
    world.frame(kDt);
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Hidden and shown again, each comes back in its own place, not at the end.
    boxes[1]->setEnabled(false);
    boxes[3]->gameObject().setActive(false);
    world.frame(kDt);
    EXPECT_EQ(drawn(), (std::vector<int>{0, 2, 4}));
    EXPECT_FALSE(boxes[1]->isVisible());
    boxes[3]->gameObject().setActive(true);
    boxes[1]->setEnabled(true);
    world.frame(kDt);
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3, 4}));

    // A handler moves box 0 and shows box 2 after the pass: the frame has both as they are then.
    boxes[2]->setEnabled(false);
    // This frame runs with box 2 hidden, so in the next one only the handler can bring it back.
    world.frame(kDt);
    MeshRenderer* trigger = addBox(Vec3(0, 0, 20), "Trigger");
    auto* mover = trigger->gameObject().addComponent<SightMover>();
    mover->move = &boxes[0]->transform();
    mover->show = boxes[2];
    world.frame(kDt);
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(window.frames.back().items[0].model[3].y, 1, 1e-5) << "drawn where the handler put it";

    // One destroyed while hidden leaves no trace.
    boxes[4]->setEnabled(false);
    world.destroy(&boxes[4]->gameObject());
    // The lambda takes the mesh address of every listed box, so the destroyed one has to leave the
    // list before drawn() is called again.
    boxes.pop_back();
    world.frame(kDt);
    world.frame(kDt);
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3}));
    world.setPlatform(nullptr);
}

// ---------------------------------------------------------------- materials

class MaterialTest : public ::testing::Test {
protected:
    std::string dir;
    std::string savedRoot;
    void SetUp() override {
        savedRoot = resources::root();
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir = (std::filesystem::temp_directory_path() / ("oncoming_mat_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir + "/Materials");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(dir + "/Materials/Paint.json") << R"({"color": [0.2, 0.4, 0.6, 1], "smooth": true})";
        std::ofstream(dir + "/Materials/Broken.json") << R"({"colour": [1, 0, 0, 1]})";
        resources::setRoot(dir);
        // Materials cached by earlier tests under another root would otherwise be returned for the
        // same names.
        clearMaterialCache();
        log::setQuiet(true);
    }
    void TearDown() override {
        log::setQuiet(false);
        // The cache is emptied again so that materials read from the temporary folder don't
        // outlive it and reach later tests.
        clearMaterialCache();
        resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    // The material is pasted in as raw JSON, so it can be an object, a path or a bare number; a
    // path must bring its own quotes. The renderer sits on the child, so callers look up Body
    // first.
    static std::string carJson(const std::string& material) {
        return R"({"name": "Car", "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Box", "size": [2, 1, 4]},
             "material": )" + material + R"(}]}]})";
    }
};

TEST_F(MaterialTest, PaintingOneRendererLeavesItsSiblingsAlone) {
    // Inline materials are shared by every copy of the template; shared files by every user.
    for (const std::string& material : {std::string(R"({"color": [1, 1, 1, 1]})"), std::string(R"("Materials/Paint")")}) {
        World world;
        auto proto = loader::buildTemplate(carJson(material), "Cars/Test");
        ASSERT_TRUE(proto) << material;
        auto* a = world.instantiate(*proto->root)->transform().find("Body")->gameObject().getComponent<MeshRenderer>();
        auto* b = world.instantiate(*proto->root)->transform().find("Body")->gameObject().getComponent<MeshRenderer>();
        const Color before = b->getColor("_Color");
        EXPECT_EQ(&a->sharedMaterial(), &b->sharedMaterial()) << material;

        // The first write gives the renderer a material of its own. The colour is written as
        // _MainColor and read back as _Color, so both names must reach the same value.
        a->setColor("_MainColor", Color{1, 0, 0, 1});
        EXPECT_EQ(a->getColor("_Color"), (Color{1, 0, 0, 1}));
        EXPECT_EQ(b->getColor("_Color"), before) << material;
        EXPECT_EQ(a->sharedMaterial().color, before) << "the shared material is untouched";
        EXPECT_TRUE(a->hasOwnMaterial());
        EXPECT_FALSE(b->hasOwnMaterial());

        // A copy of the painted car keeps its paint as its own.
        auto* c = world.instantiate(a->gameObject())->getComponent<MeshRenderer>();
        c->material().color.g = 1;
        EXPECT_EQ(a->getColor(), (Color{1, 0, 0, 1}));
        EXPECT_EQ(c->getColor(), (Color{1, 1, 0, 1}));
    }
    clearMaterialCache();
}

TEST_F(MaterialTest, SharedFileIsReadOnceAndBadMaterialsFailTheLoad) {
    auto proto = loader::buildTemplate(carJson(R"("Paint")"), "Cars/Test");
    ASSERT_TRUE(proto);
    auto* r = proto->root->transform().find("Body")->gameObject().getComponent<MeshRenderer>();
    EXPECT_FLOAT_EQ(r->sharedMaterial().color.b, 0.6f);
    EXPECT_TRUE(r->sharedMaterial().smooth);
    // The template said just Paint and this call says Materials/Paint. Equal addresses show that
    // both spellings lead to one cached material.
    EXPECT_EQ(&r->sharedMaterial(), loadSharedMaterial("Materials/Paint").get());

    // The second field is text the log must contain: the path for a file that is absent or bad,
    // the unknown key for an inline object, and the word material for a value that is neither a
    // path nor an object.
    struct Case { std::string material, mention; };
    const Case bad[] = {
        {R"("Materials/Missing")", "Materials/Missing"},
        {R"("Materials/Broken")", "Materials/Broken"},
        {R"({"colour": [1, 0, 0, 1]})", "colour"},
        {R"(12)", "material"},
    };
    for (const Case& c : bad) {
        log::Capture capture;
        EXPECT_FALSE(loader::buildTemplate(carJson(c.material), "Cars/Test")) << c.material;
        EXPECT_TRUE(capture.contains(c.mention)) << c.material;
        EXPECT_TRUE(capture.contains("Body")) << "the line names the object: " << c.material;
    }
}

TEST_F(MaterialTest, SetSharedMaterialDropsTheOwnCopy) {
    World world;
    auto* r = world.createGameObject("Lamp")->addComponent<MeshRenderer>();
    // This gives the renderer its own material first, so the swap below has something to drop. If
    // the green copy survived, blue would read 0 and not the file's 0.6.
    r->setColor("_Color", Color{0, 1, 0, 1});
    ASSERT_TRUE(r->setSharedMaterial("Materials/Paint"));
    EXPECT_FALSE(r->hasOwnMaterial());
    EXPECT_FLOAT_EQ(r->getColor().b, 0.6f);
    EXPECT_FALSE(r->setSharedMaterial("Materials/Nope"));
    EXPECT_FLOAT_EQ(r->getColor().b, 0.6f) << "a failed swap keeps the old material";
}

} // namespace
