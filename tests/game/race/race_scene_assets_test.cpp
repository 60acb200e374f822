// The committed race scene and its placeholder neighbours: what the generator writes, loading
// without a single error, and every reference of the HUD and the controller bound.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/race/player_car.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/car_roster.h"
#include "game/core/game_types.h"
#include "game/garage/upgrades.h"
#include "game/race/camera_control.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/input_controller.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace game {
namespace {

// Checks the race's generated assets in two ways: the first test compares a fresh generator run
// with the committed bytes, and the fixture's tests load the committed scenes and inspect what was
// built. Those tests reach the controller and the HUD through the object tagged MAIN, after
// loadSceneNow has built universal4 in a World of their own. The car tests then walk the
// controller's carPrefabName, instantiate each template, and measure its meshes or read its index.
// Choices such as the game mode go through Prefs and are written before the scene loads.
TEST(RaceSceneAssets, CommittedFilesAreWhatTheGeneratorWrites) {
    using test_support::readBytes;
    const std::string out = test_support::makeTempDir("scene-gen");
    ASSERT_FALSE(out.empty());
    ASSERT_TRUE(test_support::runGenerator("gen_race_scene.py", out));
    // Only the files named here are compared, so another output of the generator goes unchecked
    // until it is added to this list.
    for (const char* file : {"scenes/universal4.json",
                             "UI/FloatingMessage.json", "Sprites/BrokenGlass.png", "Sprites/BtnFire.png"}) {
        // EXPECT keeps the loop going, so one run reports each stale file and still reaches the
        // removal of the temporary folder.
        EXPECT_EQ(readBytes(out + "/" + file), readBytes(std::string(ONCOMING_ASSETS_DIR) + "/" + file))
            << file << " is stale: run tools/gen_race_scene.py and commit the output";
    }
    std::filesystem::remove_all(out);
}

class RaceSceneLoad : public test_support::SandboxTest {
protected:
    RaceSceneLoad() : SandboxTest("scene") {}
    void SetUp() override {
        SandboxTest::SetUp();
        // Cached templates can outlast the test that loaded them; clearing them makes this test
        // build its own from the current assets.
        engine::loader::clearTemplateCache();
    }
};

TEST_F(RaceSceneLoad, TheScenesLoadWithoutErrorsAndTheHudIsFullyWired) {
    for (const char* name : {"universal4", "garage2", "logo"}) {
        SCOPED_TRACE(name);
        // A new capture for each scene ties a logged problem to the name in the trace.
        engine::log::Capture log;
        auto data = engine::loader::loadScene(name);
        ASSERT_TRUE(data);
        // Loading can return data and still have logged a problem, so a non-null result is not
        // enough; a line with LOAD anywhere in it fails the test.
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("LOAD"), std::string::npos) << line;
    }

    engine::Prefs::setInt("GameMode", 1);
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    // The controller's car exists only once start-up has run, so a few frames pass before the
    // references are checked.
    for (int i = 0; i < 5; ++i) world.frame(1.0f / 60);
    engine::GameObject* main = world.findWithTag("MAIN");
    ASSERT_TRUE(main);
    auto* ctrl = main->getComponent<GameController2>();
    auto* gui = main->getComponent<GUIController>();
    auto* input = main->getComponent<InputController>();
    ASSERT_TRUE(ctrl && gui && input);
    // These counts are kept by hand: adding or removing a mode or a car in the scene means
    // changing them here too.
    EXPECT_EQ(ctrl->gameModeName.size(), 7u);
    EXPECT_EQ(ctrl->carPrefabName.size(), 12u);
    EXPECT_TRUE(ctrl->curCar);
    EXPECT_TRUE(ctrl->cameraCtrl);
    EXPECT_TRUE(ctrl->soundPlayer);

    // The list holds addresses, so the loop tests the HUD's own members and not copies of them.
    for (auto* panel : {&gui->canvas, &gui->msg, &gui->pauseGUI, &gui->gameGUI, &gui->controlsGUI,
                        &gui->playerLoseGUI, &gui->loading, &gui->highscoreLabel, &gui->highSpeedLabel,
                        &gui->opposingLaneLabel, &gui->brokenGlass})
        EXPECT_TRUE(*panel);
    EXPECT_EQ(gui->controlsGuiType.size(), 2u);
    for (auto* text : {&gui->scoreCounter, &gui->speedometr, &gui->distancemetr, &gui->highSpeed,
                       &gui->opposingLane, &gui->yourScores, &gui->totalDistance, &gui->totalHighSpeed,
                       &gui->totalOpposingLane, &gui->totalOvertakes, &gui->yourCash, &gui->cashDistance,
                       &gui->cashHighSpeed, &gui->cashOpposingLane, &gui->cashOvertakes})
        EXPECT_TRUE(*text);
    EXPECT_TRUE(input->accelButton && input->brakeButton && input->leftButton && input->rightButton);
    EXPECT_TRUE(world.find("BtnFire")) << "the tank mode looks the fire button up by name";
    EXPECT_FALSE(gui->pauseGUI->activeSelf());
    EXPECT_FALSE(gui->playerLoseGUI->activeSelf());
    EXPECT_FALSE(gui->brokenGlass->activeSelf());

    // Leaves a message freshly spawned when the scene changes, so the switch also has to cope with
    // a live floating text.
    gui->ShowFloatingMessage("+100");
    world.frame(1.0f / 60);
    world.loadSceneNow("garage2");
    // The race's MAIN ends with its scene (the garage has its own, "MAIN2").
    engine::GameObject* mainAfter = world.findWithTag("MAIN");
    // Passes either when nothing is tagged MAIN any more or when the object found is not the
    // race's, which its missing controller shows.
    EXPECT_TRUE(!mainAfter || !mainAfter->getComponent<GameController2>());
}

// The HUD shows what this player has (lives on a two-life car, the tilt hint only with a sensor
// to tilt) and the mode's own gauges draw beneath the race panels (pause, run over).
TEST_F(RaceSceneLoad, TheHudShowsWhatThePlayerHasAndThePanelsDrawOverTheModesGauges) {
    struct Case { int mode, car; bool lives; };
    for (Case c : {Case{4, 11, true}, Case{1, 0, false}, Case{5, 10, true}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", car " + std::to_string(c.car));
        engine::Prefs::setInt("GameMode", c.mode);
        engine::Prefs::setInt("SelectedCarIndex", c.car);
        engine::Prefs::setInt("ControlType", 0);
        engine::World world;
        ASSERT_TRUE(world.loadSceneNow("universal4"));
        // Set after the load but before the first frame, so the HUD's first update already sees a
        // device without a sensor.
        world.input().hasAccelerometer = false;
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
        auto* gui = world.findWithTag("MAIN")->getComponent<GUIController>();
        ASSERT_TRUE(gui->lives && gui->livesCount && gui->tiltHint);
        // Looks at the parents as well: a counter switched on under a hidden parent does not count
        // as shown.
        EXPECT_EQ(gui->lives->activeInHierarchy(), c.lives);
        if (c.lives) {
            EXPECT_EQ(gui->livesCount->text, "2");
        }
        EXPECT_FALSE(gui->tiltHint->activeInHierarchy()) << "tilt is emulated from the keys: no hint";
        // The sensor appears in mid-run and one frame must be enough, so the hint has to follow
        // the input and not be decided once at start-up.
        world.input().hasAccelerometer = true;
        world.frame(1.0f / 60);
        EXPECT_TRUE(gui->tiltHint->activeInHierarchy());

        auto* hud = gui->canvas->getComponent<engine::Canvas>();
        ASSERT_TRUE(hud);
        int others = 0;
        for (auto& object : world.objects()) {
            auto* canvas = object->getComponent<engine::Canvas>();
            if (!canvas || canvas == hud || !object->activeInHierarchy()) continue;
            ++others;
            // Strictly less: a canvas with the same order as the HUD fails too.
            EXPECT_LT(canvas->sortOrder, hud->sortOrder) << object->path() << " would draw over the pause and run-over panels";
        }
        // Without this count the loop above would pass even if it had found no other canvas to
        // compare.
        if (c.mode == 4) {
            EXPECT_GE(others, 1) << "the fuel gauge has a canvas of its own";
        }
    }
}

// The driver's eye of every car sits in the open, above its bonnet: no part of the car around
// it, and the bonnet ahead a little below it (a line along the foot of the view).
TEST_F(RaceSceneLoad, EveryDriversEyeSeesTheRoadOverABonnetLine) {
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    auto* ctrl = world.findWithTag("MAIN")->getComponent<GameController2>();
    for (const std::string& name : ctrl->carPrefabName) {
        SCOPED_TRACE(name);
        engine::GameObject* car = world.instantiate("Cars/" + name, engine::Vec3(0, -50, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_TRUE(car);
        engine::Transform* eyeAt = nullptr;
        // A std::function, because the lambda has to call itself by name. If several objects carry
        // the tag, the last one visited wins.
        std::function<void(engine::Transform&)> look = [&](engine::Transform& t) {
            if (t.gameObject().compareTag("DriverPos")) eyeAt = &t;
            for (engine::Transform* c : t.children()) look(*c);
        };
        look(car->transform());
        ASSERT_TRUE(eyeAt);
        // Measuring in the car's own space cancels the spawn position, so y is height on the car
        // and larger z is further ahead.
        const engine::Mat4 toCar = glm::inverse(car->transform().localToWorld());
        const engine::Vec3 eye(toCar * engine::Vec4(eyeAt->position(), 1));
        // If no part lies ahead of the eye this value stays, and the lower limit at the end fails
        // instead of passing unnoticed.
        float bonnet = -1e9f;
        for (engine::MeshRenderer* r : car->getComponentsInChildren<engine::MeshRenderer>(true)) {
            if (!r->drawn || r->gameObject().name() == "Shadow") continue;
            engine::Vec3 a, b, lo(1e9f), hi(-1e9f);
            r->mesh.bounds(a, b);
            const engine::Mat4 m = toCar * r->transform().localToWorld();
            // The bits of k pick the corner: k = 5 takes b.x, a.y and b.z. All eight are
            // transformed because a rotated part can have its extremes at any of them.
            for (int k = 0; k < 8; ++k) {
                const engine::Vec3 p(m * engine::Vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1));
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
            // The box is shrunk by 0.02 on each side, so an eye that just touches a part's surface
            // is not counted as inside it.
            const bool inside = glm::all(glm::greaterThan(eye, lo + 0.02f)) && glm::all(glm::lessThan(eye, hi - 0.02f));
            EXPECT_FALSE(inside) << "the eye is inside " << r->gameObject().path();
            // A part counts if it reaches more than 0.3 ahead of the eye and spans the eye's x;
            // the highest top among those is kept.
            if (hi.z > eye.z + 0.3f && lo.x < eye.x && eye.x < hi.x) bonnet = std::max(bonnet, hi.y);
        }
        // With the eye at 1.2, the highest top ahead must lie between -0.1 and 1.05.
        EXPECT_LT(bonnet, eye.y - 0.15f) << "something ahead stands in front of the eye";
        EXPECT_GT(bonnet, eye.y - 1.3f) << "no bonnet line below the view";
    }
}

// The models hold together: the tyres sit under the body (their faces at most a few
// centimetres proud of its sides), and no sloping part ends flush on the surface under it
// (the grazing meeting flickered as a line across the super's bonnet).
TEST_F(RaceSceneLoad, WheelsSitUnderTheBodyAndSlopesStartInsideIt) {
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    auto* ctrl = world.findWithTag("MAIN")->getComponent<GameController2>();
    for (const std::string& name : ctrl->carPrefabName) {
        SCOPED_TRACE(name);
        engine::GameObject* go = world.instantiate("Cars/" + name, engine::Vec3(0, -50, 0), engine::Quat(1, 0, 0, 0));
        auto* car = go->getComponent<PlayerCar>();
        const float halfWidth = go->getComponent<engine::BoxCollider>()->size.x / 2;
        for (auto& wheel : car->wheels) {
            auto* tyre = wheel->getComponent<engine::MeshRenderer>();
            ASSERT_TRUE(tyre);
            engine::Vec3 a, b;
            tyre->mesh.bounds(a, b);
            // The absolute value treats left and right wheels alike. A wheel at x = -0.8 with a
            // mesh 0.3 wide reaches 0.95, which fits a half width of 1.0 but not one of 0.85,
            // where the limit is 0.9.
            const float outer = std::fabs(wheel->transform().localPosition().x) + (b.x - a.x) / 2;
            EXPECT_LE(outer, halfWidth + 0.05f) << wheel->name() << " stands out of the body";
        }
        engine::Transform* hull = go->transform().find("Body/Hull");
        ASSERT_TRUE(hull);
        engine::Vec3 ha, hb;
        hull->gameObject().getComponent<engine::MeshRenderer>()->mesh.bounds(ha, hb);
        for (engine::MeshRenderer* r : go->getComponentsInChildren<engine::MeshRenderer>(true)) {
            if (r->mesh.primitive != engine::Primitive::Wedge || r->gameObject().name() == "RearWindow") continue;
            engine::Vec3 a, b;
            r->mesh.bounds(a, b);
            // The wedge's bottom is its local height plus its mesh's lower bound. With the hull's
            // top at 0.5, a wedge at 0.6 whose mesh starts at -0.15 ends at 0.45 and passes; one
            // starting at -0.1 ends flush at 0.5 and fails. The hull's own position does not
            // enter, so the comparison relies on both heights having the same origin.
            EXPECT_LT(r->transform().localPosition().y + a.y, hb.y - 0.01f) << r->gameObject().path() << " ends on the hull's top";
        }
    }
}

// The race list is in garage order: each template's record index is the roster's real car
// index at that place, and the special cars sit at the indices the mode locks name.
TEST_F(RaceSceneLoad, EveryRaceCarCarriesTheRealIndexOfItsPlace) {
    engine::World world;
    ASSERT_TRUE(world.loadSceneNow("universal4"));
    auto* ctrl = world.findWithTag("MAIN")->getComponent<GameController2>();
    // Must stop the test on failure, since the loop indexes carPrefabName by the roster's size.
    ASSERT_EQ(ctrl->carPrefabName.size(), kCarRoster.size());
    const std::map<std::string, int> special = {
        {"Chief", Constants::VEHICLE_RETRO_CHIEF}, {"Tank", Constants::VEHICLE_TANK},
        {"Limousine", Constants::VEHICLE_RETRO_LIMOUSINE}, {"Dolina", Constants::VEHICLE_RETRO_SEDAN}};
    int found = 0;
    for (size_t i = 0; i < kCarRoster.size(); ++i) {
        const std::string& name = ctrl->carPrefabName[i];
        SCOPED_TRACE(name);
        engine::GameObject* car = world.instantiate("Cars/" + name, engine::Vec3(0, -50, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_TRUE(car);
        auto* upgrades = car->getComponentInChildren<Upgrades>();
        ASSERT_TRUE(upgrades);
        EXPECT_EQ(upgrades->carIndex, kCarRoster[i].realCarIndex);
        if (auto it = special.find(name); it != special.end()) {
            EXPECT_EQ(upgrades->carIndex, it->second);
            ++found;
        }
    }
    // A special car renamed in the list would miss the lookup and skip its check; the count turns
    // that into a failure.
    EXPECT_EQ(found, int(special.size()));
}

} // namespace
} // namespace game
