#pragma once
// A race without the race scene: a "MAIN" object whose race controller creates the mode (and
// the road, when asked) from the stored choices, a stand-in player car that the test moves by
// hand, and a fresh data folder and preference store per test.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/core/car_roster.h"
#include "game/core/mode_rules.h"
#include "game/progress/pref_keys.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace game::testing {

class ModeTest : public test_support::SandboxTest {
protected:
    static constexpr float kDt = 1.0f / 60;

    ModeTest() : SandboxTest("modes") {}

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Random::seed(20240611);
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world_.reset();
        SandboxTest::TearDown();
    }

    engine::World& world() { return *world_; }

    // The plain player: a solid box tagged "Player" that stays where the test puts it.
    engine::GameObject* makePlayer(const engine::Vec3& at = engine::Vec3(0)) {
        engine::GameObject* car = world().createGameObject("PlayerCar");
        car->setTag("Player");
        car->transform().setPosition(at);
        auto* box = car->addComponent<engine::BoxCollider>();
        box->center = {0, 0.8f, 0};
        box->size = {1.8f, 1.6f, 4.2f};
        car->addComponent<engine::Rigidbody>();
        engine::GameObject* hole = world().createGameObject("CannonHole", &car->transform());
        hole->transform().setLocalPosition({0, 1.7f, 3.6f});
        player_ = car;
        return car;
    }

    // "MAIN" with the race controller, the scorer and the wallet; the race controller creates
    // the mode of `mode` (and the road of `level` when withRoad) on creation.
    engine::GameObject* startRace(int mode, int level = 0, bool withRoad = false) {
        engine::Prefs::setInt(prefkeys::GameMode, mode);
        engine::Prefs::setInt(prefkeys::GameLevel, level);
        // The race gives a car only the modes it drives: choose one that drives this mode.
        for (size_t i = 0; i < kCarRoster.size(); ++i)
            if (mode_rules::allowed(mode, kCarRoster[i].realCarIndex)) {
                engine::Prefs::setInt(prefkeys::SelectedCarIndex, int(i));
                break;
            }
        const std::string levels = withRoad ? R"(["City", "Sport"])" : "[]";
        const std::string text = R"({ "name": "MAIN", "tag": "MAIN", "components": [
            { "type": "GameController2",
              "gameModeName": ["Tutorial", "FreeRide", "Rain", "Night", "Arcade", "Tank", "Retro"],
              "gameLevelName": )" + levels + R"( },
            { "type": "Scores" }, { "type": "ScoresXml" }, { "type": "PlayerMoney" } ] })";
        mainProto_ = engine::loader::buildTemplate(text, "test-main");
        if (!mainProto_) return nullptr;
        return world().instantiate(*mainProto_->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    }

    engine::GameObject* spawn(const std::string& json) {
        protos_.push_back(engine::loader::buildTemplate(json, "test-object"));
        if (!protos_.back()) return nullptr;
        return world().instantiate(*protos_.back()->root, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world().frame(kDt);
    }
    void run(float seconds) { frames(int(std::lround(seconds / kDt))); }

    static bool onPickupLane(float x) {
        return std::fabs(x + 1.8f) < 1e-4f || std::fabs(x) < 1e-4f || std::fabs(x - 2.05f) < 1e-4f;
    }

    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::loader::Prototype> mainProto_;
    std::vector<std::unique_ptr<engine::loader::Prototype>> protos_;
    engine::GameObject* player_ = nullptr;
};

} // namespace game::testing
