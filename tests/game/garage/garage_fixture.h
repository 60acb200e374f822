#pragma once
// The real "garage2" scene on a headless world with its own data folder and preferences: the
// garage's components as the player meets them, with the committed car templates.
#include "engine/core/local_time.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "game/garage/car_locked.h"
#include "game/garage/garage_controller2.h"
#include "game/garage/garage_gui_controller.h"
#include "game/garage/tuning_controller.h"
#include "game/garage/upgrades.h"
#include "game/progress/pref_keys.h"
#include "game/progress/player_money_component.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace game::testing {

inline constexpr float kGarageFrame = 1.0f / 60.0f;

class GarageTest : public test_support::SandboxTest {
protected:
    GarageTest() : SandboxTest("garage") {}

    void SetUp() override {
        SandboxTest::SetUp();
        engine::loader::clearTemplateCache();
    }

    // Loads the scene; `beforeStart` may change the controller's scene data before its first frame.
    void open(const std::function<void(GarageController2&)>& beforeStart = {}) {
        // A player who has had today's bonus: no gift car opens behind the test's back.
        if (!engine::Prefs::hasKey(prefkeys::LastPlayTime))
            engine::Prefs::setString(prefkeys::LastPlayTime, engine::local_time::format(engine::local_time::now()));
        world_ = std::make_unique<engine::World>();
        ASSERT_TRUE(world_->loadSceneNow("garage2"));
        engine::GameObject* main = world_->find("MAIN2");
        ASSERT_TRUE(main);
        ctrl = main->getComponent<GarageController2>();
        gui = main->getComponent<GarageGUIController>();
        ASSERT_TRUE(ctrl && gui);
        if (beforeStart) beforeStart(*ctrl);
        frames(1);
        // Play in the main menu: the garage panel, view 1, the car shown a frame later.
        engine::GameObject* play = nullptr;
        for (engine::Button* b : world_->findObjectsOfType<engine::Button>())
            if (b->method == "OnBtnPlay") play = &b->gameObject();
        ASSERT_TRUE(play);
        play->getComponent<engine::Button>()->click();
        frames(2);
        ASSERT_TRUE(ctrl->garageGui->activeSelf());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->frame(kGarageFrame);
    }

    TuningController& tuning() { return *TuningController::Instance.get(); }
    CarLocked& shownLock() { return *ctrl->curCar->getComponent<CarLocked>(); }
    Upgrades& shownUpgrades() { return *tuning().upgrades.get(); }
    int money() const { return ctrl->GetPlayerMoney(); }
    static bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

    // Pages forward to car index `index`.
    void pageTo(int index) {
        while (ctrl->curCarIndex != index) ctrl->OnBtnNext();
    }

    std::unique_ptr<engine::World> world_;
    GarageController2* ctrl = nullptr;
    GarageGUIController* gui = nullptr;
};

} // namespace game::testing
