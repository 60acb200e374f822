// The fuel and tank modes in a small race: the gauge, the pickups on their lanes and their
// lock, the end of an empty tank, and the tank's one shell, shot delay, pool and hits.
#include "mode_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_types.h"
#include "game/modes/arcade_mode.h"
#include "game/modes/bullet.h"
#include "game/modes/tank_mode.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/race/game_controller2.h"
#include "game/race/scores.h"

#include <functional>
#include <set>
#include <vector>

namespace game {

// Counts the race controller's "EndedFuel" requests, frame by frame.
class EndedFuelProbe : public engine::Component {
public:
    std::vector<long long> frames;
    void EndedFuel() { frames.push_back(world().time().frameCount); }
    static void describe(engine::TypeBuilder<EndedFuelProbe>& t) { t.method("EndedFuel", &EndedFuelProbe::EndedFuel); }
};
ENGINE_COMPONENT(EndedFuelProbe)

// A traffic car that only counts how often it was told to leave the road.
class TrafficProbe : public engine::Component {
public:
    int disabled = 0;
    void DisableCar() { ++disabled; }
    static void describe(engine::TypeBuilder<TrafficProbe>& t) { t.method("DisableCar", &TrafficProbe::DisableCar); }
};
ENGINE_COMPONENT(TrafficProbe)

namespace {

using testing::ModeTest;

class FuelModeTest : public ModeTest {
protected:
    ArcadeMode* begin(float fullTank) {
        makePlayer();
        if (!startRace(Constants::ARCADE_MODE)) return nullptr;
        ArcadeMode* mode = world().findObjectOfType<ArcadeMode>();
        if (mode) mode->time = fullTank;
        return mode;
    }
    float gauge(ArcadeMode& mode) { return mode.arcade->indicator->transform().localScale().x; }
    bool lowColour(ArcadeMode& mode) {
        const engine::Color shown = mode.arcade->indicator->getComponent<engine::Image>()->color;
        EXPECT_TRUE(shown == mode.arcade->lowColor || shown == mode.arcade->barColor);
        return shown == mode.arcade->lowColor;
    }
    // Drives the player into the barrel (from clear of it, so the trigger sees an entry).
    void driveInto(engine::GameObject& pickup) {
        player_->transform().setPosition(pickup.transform().position() + engine::Vec3(0, 0, -30));
        frames(1);
        player_->transform().setPosition(pickup.transform().position() - engine::Vec3(0, 0.5f, 0));
        frames(1);
    }
};

TEST_F(FuelModeTest, GaugeShowsTheFuelLeftAndAPickupFillsItOncePerFiveSeconds) {
    ArcadeMode* mode = begin(10);
    ASSERT_NE(mode, nullptr);
    run(2.5f);
    ASSERT_TRUE(mode->arcade && mode->arcade->enabled());
    EXPECT_TRUE(mode->arcade->frame->activeInHierarchy());
    EXPECT_TRUE(mode->arcade->indicator->activeInHierarchy());
    EXPECT_NEAR(gauge(*mode), 0.75f, 0.01f);
    EXPECT_FALSE(lowColour(*mode));
    // The UI draws by anchors: the bar's right edge follows its scale.
    auto* bar = mode->arcade->indicator->getComponent<engine::RectTransform>();
    EXPECT_NEAR(bar->anchorMax.x - bar->anchorMin.x, 0.75f, 0.02f);

    engine::GameObject& barrel = *mode->barrel;
    const float before = barrel.transform().position().z;
    engine::Prefs::setFloat(prefkeys::SoundVolume, 0.3f);
    driveInto(barrel);
    EXPECT_NEAR(gauge(*mode), 1.0f, 0.01f);
    auto* chime = barrel.getComponent<engine::AudioSource>();
    ASSERT_NE(chime, nullptr);
    EXPECT_FLOAT_EQ(chime->volume, 0.3f) << "the chime plays at the player's sound volume";
    EXPECT_FALSE(lowColour(*mode)) << "a full tank";
    const float moved = barrel.transform().position().z - before;
    EXPECT_GE(moved, 400.0f);
    EXPECT_LE(moved, 500.0f);
    EXPECT_TRUE(onPickupLane(barrel.transform().position().x));

    // Within 5 s the barrel gives nothing: it stays and the fuel keeps falling.
    run(2);
    const float afterTwo = mode->curTime;
    const engine::Vec3 parked = barrel.transform().position();
    driveInto(barrel);
    EXPECT_EQ(barrel.transform().position(), parked);
    EXPECT_LT(mode->curTime, afterTwo);

    run(3.2f);
    driveInto(barrel);
    EXPECT_NEAR(mode->curTime, mode->time, 2 * kDt);
    EXPECT_GT(barrel.transform().position().z, parked.z + 399);
}

TEST_F(FuelModeTest, EmptyTankAsksEveryFrameUntilTheRunIsOverAndPaysOnce) {
    ArcadeMode* mode = begin(0.5f);
    ASSERT_NE(mode, nullptr);
    engine::GameObject* main = world().findWithTag("MAIN");
    auto* probe = main->addComponent<EndedFuelProbe>();
    auto* wallet = main->getComponent<PlayerMoneyComponent>();
    auto* controller = main->getComponent<GameController2>();
    frames(1);
    Scores::Instance->sumHighSpeed = 10;   // 120 in money at the default price
    const int walletBefore = wallet->GetPlayerMoney();

    run(0.4f);
    EXPECT_TRUE(lowColour(*mode)) << "a fifth of the tank left";
    run(2.6f);
    EXPECT_TRUE(controller->isGameOver);
    EXPECT_EQ(world().timeScale(), 0.0f);
    // From the empty tank to the game over, one request in every frame...
    ASSERT_GT(probe->frames.size(), 30u);
    for (size_t i = 1; i < probe->frames.size(); ++i) EXPECT_EQ(probe->frames[i], probe->frames[i - 1] + 1);
    // ...and none once the run is over.
    const size_t requests = probe->frames.size();
    frames(30);
    EXPECT_EQ(probe->frames.size(), requests);
    EXPECT_EQ(wallet->GetPlayerMoney(), walletBefore + 120);
    EXPECT_FLOAT_EQ(mode->time2, 0.0f);  // an empty bar, never a negative one
}

// The barrel and the crate share their rules once passed: 200-250 ahead within a second, on
// one of the three lanes, at the height they were first placed.
struct PassedCase {
    const char* name;
    int mode;
    std::function<engine::GameObject*(engine::World&)> pickup;
};

void PrintTo(const PassedCase& c, std::ostream* os) { *os << c.name; }

class PassedPickupTest : public ModeTest, public ::testing::WithParamInterface<PassedCase> {};

TEST_P(PassedPickupTest, ComesBackAheadOnALaneWithinASecond) {
    makePlayer({0, 0, 0});
    ASSERT_NE(startRace(GetParam().mode), nullptr);
    frames(1);
    engine::GameObject* pickup = GetParam().pickup(world());
    ASSERT_NE(pickup, nullptr);
    const engine::Vec3 first = pickup->transform().position();
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(first.y, 0.5f);
    EXPECT_GE(first.z, 350.0f);
    EXPECT_LE(first.z, 450.0f);

    std::set<float> lanes;
    for (int round = 0; round < 30; ++round) {
        const engine::Vec3 was = pickup->transform().position();
        player_->transform().setPosition({0, 0, was.z + 5.5f});
        int waited = 0;
        while (pickup->transform().position().z == was.z && waited <= 61) { frames(1); ++waited; }
        ASSERT_LE(waited, 61) << "round " << round;
        const engine::Vec3 now = pickup->transform().position();
        EXPECT_GE(now.z - was.z, 200.0f);
        EXPECT_LE(now.z - was.z, 250.0f);
        EXPECT_TRUE(onPickupLane(now.x)) << now.x;
        EXPECT_FLOAT_EQ(now.y, first.y);
        lanes.insert(now.x);
    }
    EXPECT_EQ(lanes.size(), 3u);

    // Exactly at the margin it stays: only more than 5 behind counts as passed.
    const engine::Vec3 was = pickup->transform().position();
    player_->transform().setPosition({0, 0, was.z + 5.0f});
    run(1.5f);
    EXPECT_EQ(pickup->transform().position(), was);
}

INSTANTIATE_TEST_SUITE_P(Modes, PassedPickupTest, ::testing::Values(
    PassedCase{"Barrel", Constants::ARCADE_MODE, [](engine::World& w) {
        ArcadeMode* m = w.findObjectOfType<ArcadeMode>(); return m ? m->barrel.get() : nullptr; }},
    PassedCase{"Crate", Constants::TANK_MODE, [](engine::World& w) {
        TankMode* m = w.findObjectOfType<TankMode>(); return m ? m->supply.get() : nullptr; }}),
    [](const ::testing::TestParamInfo<PassedCase>& info) { return std::string(info.param.name); });

class TankModeTest : public ModeTest {
protected:
    TankMode* begin() {
        makePlayer();
        if (!startRace(Constants::TANK_MODE)) return nullptr;
        frames(1);
        return world().findObjectOfType<TankMode>();
    }
    bool fireButtonUsable(TankMode& mode) {
        auto* image = mode.btnFire->getComponent<engine::Image>();
        auto* button = mode.btnFire->getComponent<engine::Button>();
        EXPECT_TRUE(image->enabled()) << "the fire control shows from the start";
        EXPECT_EQ(image->color.r == 1.0f, button->enabled()) << "greyed while empty";
        return button->enabled();
    }
    engine::GameObject* makeTraffic(const engine::Vec3& at) {
        engine::GameObject* car = world().createGameObject("Traffic");
        car->setTag("TrafficCar");
        car->transform().setPosition(at);
        auto* box = car->addComponent<engine::BoxCollider>();
        box->center = {0, 0.9f, 0};
        box->size = {2, 1.8f, 4.4f};
        car->addComponent<engine::Rigidbody>()->isKinematic = true;
        car->addComponent<TrafficProbe>();
        return car;
    }
    std::vector<engine::GameObject*> explosionsAhead() {
        std::vector<engine::GameObject*> out;
        for (auto& o : world().objects())
            if (o->name() == "Explosion" && o->transform().position().z > 0) out.push_back(o.get());
        return out;
    }
};

TEST_F(TankModeTest, FireButtonAndOneShellAtMost) {
    // The HUD button of the race scene, as the mode expects it.
    spawn(R"({ "name": "BtnFire", "components": [ { "type": "Image" }, { "type": "Button" } ],
               "children": [ { "name": "Ammo", "components": [ { "type": "Text" } ] } ] })");
    spawn(R"({ "name": "CrateCue", "components": [ { "type": "Text" } ] })");
    TankMode* mode = begin();
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->btnFire && mode->ammoCount && mode->crateCue);
    EXPECT_FALSE(fireButtonUsable(*mode));
    EXPECT_EQ(mode->ammoCount->text, "0");
    frames(1);
    EXPECT_TRUE(mode->crateCue->gameObject().activeSelf()) << "a cue toward the first crate";
    EXPECT_NE(mode->crateCue->text.find(" m"), std::string::npos) << mode->crateCue->text;
    mode->OnBtnFire();                       // nothing loaded: nothing happens
    EXPECT_TRUE(mode->ammoPool.empty());

    mode->GetSupply();
    mode->GetSupply();
    EXPECT_EQ(mode->availableAmmoCount, 1);
    EXPECT_TRUE(fireButtonUsable(*mode));
    EXPECT_EQ(mode->ammoCount->text, "1");
    frames(1);
    EXPECT_FALSE(mode->crateCue->gameObject().activeSelf()) << "loaded: no cue";
    mode->OnBtnFire();
    EXPECT_EQ(mode->availableAmmoCount, 0);
    EXPECT_FALSE(fireButtonUsable(*mode));
    run(2.5f);
    mode->OnBtnFire();
    EXPECT_EQ(mode->ammoPool.size(), 1u);
}

TEST_F(TankModeTest, ShotDelayAndTheShellsFlightAndReuse) {
    TankMode* mode = begin();
    ASSERT_NE(mode, nullptr);
    mode->GetSupply();
    mode->OnBtnFire();
    ASSERT_EQ(mode->ammoPool.size(), 1u);
    engine::GameObject* shell = mode->ammoPool[0].get();
    const float startZ = mode->cannonHole->position().z;

    mode->GetSupply();                       // loaded again at once, but the barrel is hot
    run(1.9f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(shell->transform().parent(), nullptr);   // free of the muzzle after its first frame
    EXPECT_GT(shell->transform().position().z, startZ + 1.8f * 80);  // straight down the road
    mode->OnBtnFire();
    EXPECT_EQ(mode->availableAmmoCount, 1);

    run(0.2f);
    EXPECT_FALSE(shell->activeSelf());       // 2 s of flight, then back in the pool
    EXPECT_EQ(mode->shootDelay, 0.0f);
    mode->OnBtnFire();
    EXPECT_EQ(mode->availableAmmoCount, 0);
    ASSERT_EQ(mode->ammoPool.size(), 1u);    // the same shell again
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_NEAR(glm::distance(shell->transform().position(), mode->cannonHole->position()), 0.0f, 1e-3f);
    EXPECT_NEAR(shell->transform().up().z, 1.0f, 1e-3f);
    EXPECT_LT(shell->transform().up().y, 0.0f);        // a little downwards
    frames(1);
    EXPECT_NEAR(mode->ammoPool[0]->getComponent<Bullet>()->lifeTime, 2.0f - kDt, 1e-4f);
}

TEST_F(TankModeTest, AHitRemovesExactlyThatCarAndCountsIt) {
    TankMode* mode = begin();
    ASSERT_NE(mode, nullptr);
    const float laneX = mode->cannonHole->position().x;
    engine::GameObject* first = makeTraffic({laneX, 0, 30});
    engine::GameObject* second = makeTraffic({laneX, 0, 45});
    mode->GetSupply();
    mode->OnBtnFire();
    run(1);

    EXPECT_EQ(first->getComponent<TrafficProbe>()->disabled, 1);
    EXPECT_EQ(second->getComponent<TrafficProbe>()->disabled, 0);
    EXPECT_FALSE(mode->ammoPool[0]->activeSelf());
    EXPECT_EQ(Scores::Instance->destroyedTraffic, 1);
    EXPECT_FLOAT_EQ(Scores::Instance->score, 0.0f);   // counted, never scored
    const auto booms = explosionsAhead();
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_NEAR(booms[0]->transform().position().z, 30 - 2.2f, 2.5f);
    EXPECT_NE(booms[0]->getComponent<engine::AudioSource>(), nullptr);

    run(9.5f);                                // explosionLife is 10 s
    EXPECT_TRUE(explosionsAhead().empty());
}

} // namespace
} // namespace game
