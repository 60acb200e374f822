// The camera is the player's choice of view, not of rules: no traffic car leaves the road while
// any of it is in the picture (it goes back to the pool only once the camera has lost all of
// it), and the same run through each of the three cameras scores the same close passes.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/progress/pref_keys.h"
#include "game/race/autopilot.h"
#include "game/race/game_controller2.h"
#include "game/race/scores.h"
#include "game/race/player_car.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_cars.h"
#include "game/traffic/traffic_spawner2.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {
namespace {

struct RunResult {
    int vanishedInView = 0;
    int recycled = 0;
    std::string firstVanish;
};

// What the player sees: the camera's view volume, up to where the fog hides everything.
struct Picture {
    engine::Frustum view;
    engine::Vec3 eye{0};
    float fogEnd = 1e9f;
};

// The parts of the car that show: drawn, and switched on (the lamps and their beams only while
// lit, so a car's dark beams reaching ahead of it in daylight are nothing the player sees).
std::vector<engine::MeshRenderer*> shownParts(engine::GameObject& car) {
    std::vector<engine::MeshRenderer*> out;
    for (engine::MeshRenderer* r : car.getComponentsInChildren<engine::MeshRenderer>(true))
        if (r->drawn && r->enabled() && r->gameObject().activeInHierarchy()) out.push_back(r);
    return out;
}

// Any of these parts, moved by `shift`, in the picture.
bool partlyInView(const Picture& pic, const std::vector<engine::MeshRenderer*>& parts, const engine::Vec3& shift) {
    for (engine::MeshRenderer* r : parts) {
        engine::Vec3 lo, hi;
        r->mesh.bounds(lo, hi);
        engine::Mat4 model = r->transform().localToWorld();
        model[3] += engine::Vec4(shift, 0);
        const engine::Vec3 centre = engine::Vec3(model * engine::Vec4((lo + hi) * 0.5f, 1));
        if (glm::length(centre - pic.eye) - glm::length(hi - lo) * 0.5f > pic.fogEnd) continue;
        if (pic.view.intersectsBox(model, lo, hi)) return true;
    }
    return false;
}

class CameraChoice : public test_support::SandboxTest {
protected:
    CameraChoice() : SandboxTest("cameras") {}

    RunResult run(int camera, int direction, float seconds) {
        RunResult out;
        engine::Random::seed(7);
        engine::Prefs::setInt(prefkeys::GameMode, 1);
        engine::Prefs::setInt(prefkeys::GameDirection, direction);
        engine::Prefs::setInt(prefkeys::SelectedCarIndex, 0);
        engine::Prefs::setInt(prefkeys::CamIndex, camera);
        engine::World world;
        if (!world.loadSceneNow("universal4")) return out;
        auto* game = world.findWithTag("MAIN")->getComponent<GameController2>();
        std::vector<TrafficCar*> cars;
        for (engine::GameObject* go : world.findGameObjectsWithTag("TrafficCar"))
            if (auto* c = go->getComponent<TrafficCar>()) cars.push_back(c);
        struct Seen { bool shown = false, inView = false; engine::Vec3 at{0}; std::vector<engine::MeshRenderer*> parts; };
        std::unordered_map<TrafficCar*, Seen> last;
        Autopilot pilot;
        for (int frame = 0; frame < int(seconds * 60) && !game->isGameOver; ++frame) {
            pilot.drive(world);
            world.frame(1.0f / 60);
            engine::Camera* cam = engine::Camera::main(world);
            const engine::Vec2 size = engine::Camera::screenSize(&world);
            Picture view{engine::Frustum::fromMatrix(cam->projectionMatrix(size.x / size.y) * cam->viewMatrix()),
                         cam->transform().position(), world.renderSettings().fog.enabled ? world.renderSettings().fog.end : 1e9f};
            for (TrafficCar* car : cars) {
                engine::GameObject& go = car->gameObject();
                const bool shown = !car->childs.empty() && car->childs[0]->activeSelf();
                const engine::Vec3 at = go.transform().position();
                Seen& before = last[car];
                const bool moved = glm::length(at - before.at) > 5.0f;
                if (before.shown && (!shown || moved)) ++out.recycled;
                if (before.inView && (!shown || moved)) {
                    // Taken off the road: is any of what it showed in this frame's picture? Handed
                    // out again: would it still be, where it stood?
                    if (partlyInView(view, before.parts, moved ? before.at - at : engine::Vec3(0))) {
                        if (out.vanishedInView++ == 0) {
                            std::ostringstream s;
                            s << go.name() << " at z " << before.at.z << " x " << before.at.x << ", frame " << frame
                              << (moved ? " (handed out again)" : car->overdrawed ? " (touched a car)" : "")
;
                            out.firstVanish = s.str();
                        }
                    }
                }
                before.shown = shown;
                before.parts = shown ? shownParts(go) : std::vector<engine::MeshRenderer*>{};
                before.inView = shown && partlyInView(view, before.parts, engine::Vec3(0));
                before.at = at;
            }
        }
        return out;
    }
};

TEST_F(CameraChoice, TrafficLeavesTheRoadOnlyOutOfThePicture) {
    for (int direction : {0, 1, 2}) {
        for (int camera = 0; camera < 3; ++camera) {
            SCOPED_TRACE("direction " + std::to_string(direction) + ", camera " + std::to_string(camera));
            const RunResult r = run(camera, direction, 45);
            EXPECT_GT(r.recycled, 2) << "cars came and went";
            EXPECT_EQ(r.vanishedInView, 0) << "first: " << r.firstVanish;
        }
    }
}

// One scripted run: the player holds its lane at full throttle and a car is put down ahead
// every 45 m, by turns in the lane beside it going its way and in the oncoming lane. Each is
// passed once, a lane-centred pass of the car in the next lane: every camera scores them all,
// and each pass's points show on the side of the screen where the car passed.
struct Passes { int scored = -1, shown = 0, onItsSide = 0; };

Passes scriptedClosePasses(int camera) {
    Passes out;
    engine::Random::seed(3);
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    engine::Prefs::setInt(prefkeys::GameDirection, 1);
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, 0);
    engine::Prefs::setInt(prefkeys::CamIndex, camera);
    engine::World world;
    if (!world.loadSceneNow("universal4")) return out;
    // No spawner: the test puts the cars down itself, the same ones in every run.
    world.findObjectOfType<TrafficSpawner2>()->gameObject().setActive(false);
    auto* pool = world.findObjectOfType<TrafficCars>();
    world.frame(1.0f / 60);
    auto* player = world.findWithTag("Player");
    player->getComponent<PlayerCar>()->lifeCount = 100;
    world.input().held[size_t(engine::Key::Up)] = true;
    float nextAt = 150;
    int placed = 0;
    std::set<const engine::GameObject*> seen;
    for (int frame = 0; frame < 60 * 50; ++frame) {
        world.frame(1.0f / 60);
        const engine::Vec3 me = player->transform().position();
        for (auto& o : world.objects()) {
            if (o->name() != "FloatingMessage" || !seen.insert(o.get()).second) continue;
            ++out.shown;
            const float side = Scores::Instance->closePassAt.x - me.x;
            if (auto* rt = o->getComponent<engine::RectTransform>(); rt && rt->anchoredPosition.x * side > 0) ++out.onItsSide;
        }
        if (me.z < nextAt || placed >= 24) continue;
        nextAt += 45;
        // The first free car of the pool's list: the same car every run.
        for (auto& go : pool->trafficCars) {
            auto* car = go->getComponent<TrafficCar>();
            if (car->enabled()) continue;
            car->EnableCar();
            const bool oncoming = placed % 2 == 1;
            go->transform().setPosition(engine::Vec3(oncoming ? -me.x : me.x + 2.9f, 0, me.z + 120));
            car->SetRoadLine(oncoming ? RoadLine::Left : RoadLine::Right);
            ++placed;
            break;
        }
    }
    if (Scores* scores = Scores::Instance.get()) out.scored = scores->totalOvertakes;
    return out;
}

TEST_F(CameraChoice, EveryCameraScoresTheSameClosePassesAndShowsThemBesideTheCar) {
    const Passes fixedView = scriptedClosePasses(0);
    EXPECT_GE(fixedView.scored, 20);
    for (int camera = 0; camera < 3; ++camera) {
        SCOPED_TRACE("camera " + std::to_string(camera));
        const Passes p = camera == 0 ? fixedView : scriptedClosePasses(camera);
        EXPECT_NEAR(p.scored, fixedView.scored, 1);
        EXPECT_EQ(p.shown, p.scored) << "one message per pass";
        EXPECT_EQ(p.onItsSide, p.shown) << "the points show on the passed car's side";
    }
}

} // namespace
} // namespace game
